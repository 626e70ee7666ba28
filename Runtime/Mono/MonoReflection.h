#pragma once

#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Mono/MonoFunctions.h"

#include <memory>
#include <string_view>
#include <vector>

// Questions about managed classes and methods. Any attached thread may ask them.

namespace Vorna {

inline constexpr const char* kEngineNamespace = "VornaEngine";
inline constexpr const char* kEditorNamespace = "VornaEditor";

/// For `mono_class_get_method_from_name`.
inline constexpr int kAnyParameterCount = -1;

/// Null when the image is, or lacks the class.
MonoClass* FindClass(MonoImage* image, const char* nameSpace, const char* name);

enum class Interfaces { Ignored, Counted };

/// A class counts as its own subclass. False when either is null.
bool IsSubclassOf(MonoClass* derived, MonoClass* base, Interfaces interfaces = Interfaces::Ignored);
/// Interfaces count. False when either is null.
bool IsInstanceOf(MonoObject* object, MonoClass* managedClass);
bool IsAbstractClass(MonoClass* managedClass);

/// The id of the nearest engine class among the class and its bases, or `ClassID::Undefined`. A scriptable object is a
/// MonoBehaviour to the engine.
ClassID GetClassIDOfScriptClass(MonoClass* managedClass);

/// Null for null.
MonoClass* GetReflectionTypeClass(MonoReflectionType* type);
MonoReflectionType* GetReflectionType(MonoClass* managedClass);

enum class MethodKind { Instance, Static };

/// The class's own methods of a kind, in the runtime's order, less those that cannot be called: generic ones, and those
/// whose parameter types cannot be loaded.
std::vector<MonoMethod*> GetDeclaredMethods(MonoClass* managedClass, MethodKind kind);

/// These two search the class and then its bases. Null when there is no such method.
MonoMethod* FindMethodInHierarchy(MonoClass* managedClass, std::string_view name, MethodKind kind);
MonoMethod* FindParameterlessInstanceMethod(MonoClass* managedClass, std::string_view name);

bool IsInstanceMethod(MonoMethod* method);
uint32_t GetParameterCount(MonoMethod* method);
/// Null past the last parameter.
MonoType* GetParameterType(MonoMethod* method, uint32_t index);
/// Whether the method is declared to return IEnumerator.
bool IsCoroutine(MonoMethod* method);

MonoTypeCode GetTypeCode(MonoClass* managedClass);

/// Takes over what the runtime gives for the attributes of a class, a method or a field, which may be null.
class CustomAttributes {
public:
    explicit CustomAttributes(MonoCustomAttrInfo* info) : m_Info(info, mono_custom_attrs_free) {}

    bool Has(MonoClass* attribute) const;
    /// A new object, or null.
    MonoObject* Get(MonoClass* attribute) const;

private:
    std::unique_ptr<MonoCustomAttrInfo, void (*)(MonoCustomAttrInfo*)> m_Info;
};

} // namespace Vorna
