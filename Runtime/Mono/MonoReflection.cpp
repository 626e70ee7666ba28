/*
 * Answers questions about managed classes, methods and attributes from Mono's metadata, and keeps
 * no state of its own. The searches by name share one template that climbs from a class to its
 * bases, and IsOfKind is the filter that keeps uncallable methods out of them and out of
 * GetDeclaredMethods. The helpers that read a signature do not check it for null, so they expect
 * methods that have passed that filter.
 */
#include "Runtime/Mono/MonoReflection.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/CommonScriptingClasses.h"

namespace Vorna {
namespace {

// Metadata marks interfaces as abstract too, so IsAbstractClass is true for them.
constexpr uint32_t kAbstractClassFlag = 0x80;

// The signature is null when one of its types cannot be loaded. It is tested first because
// IsInstanceMethod passes it on unchecked.
bool IsOfKind(MonoMethod* method, MethodKind kind)
{
    // Calling a method whose type parameters are open would abort the runtime.
    return mono_method_signature(method) && !mono_method_get_generic_container(method) &&
           IsInstanceMethod(method) == (kind == MethodKind::Instance);
}

// The most derived match wins. One that the predicate refuses does not end the search: with
// Update(int) in a class and Update() in its base, the parameterless search returns the base's.
MonoMethod* FindMethod(MonoClass* managedClass, std::string_view name, auto isWanted)
{
    for (; managedClass; managedClass = mono_class_get_parent(managedClass)) {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(managedClass, &iterator)) {
            if (mono_method_get_name(method) == name && isWanted(method))
                return method;
        }
    }
    return nullptr;
}

} // namespace

MonoClass* FindClass(MonoImage* image, const char* nameSpace, const char* name)
{
    return image ? mono_class_from_name(image, nameSpace, name) : nullptr;
}

bool IsSubclassOf(MonoClass* derived, MonoClass* base, Interfaces interfaces)
{
    if (!derived || !base)
        return false;
    return derived == base || mono_class_is_subclass_of(derived, base, interfaces == Interfaces::Counted);
}

bool IsInstanceOf(MonoObject* object, MonoClass* managedClass)
{
    return object && IsSubclassOf(mono_object_get_class(object), managedClass, Interfaces::Counted);
}

bool IsAbstractClass(MonoClass* managedClass)
{
    return mono_class_get_flags(managedClass) & kAbstractClassFlag;
}

// For a game class Enemy derived from MonoBehaviour, Enemy is passed over for its namespace and
// the base gives the id. The namespace test also keeps a game class named like an engine class
// from being taken for it. An engine class with no registered id is skipped in favour of its
// bases.
ClassID GetClassIDOfScriptClass(MonoClass* managedClass)
{
    for (; managedClass; managedClass = mono_class_get_parent(managedClass)) {
        if (std::string_view(mono_class_get_namespace(managedClass)) != kEngineNamespace)
            continue;
        const std::string_view name = mono_class_get_name(managedClass);
        const ClassID classID = ClassNameToID(name == "ScriptableObject" ? "MonoBehaviour" : name);
        if (classID != ClassID::Undefined)
            return classID;
    }
    return ClassID::Undefined;
}

MonoClass* GetReflectionTypeClass(MonoReflectionType* type)
{
    // A script's own subclass of System.Type has no runtime type behind it.
    return type && type->type ? mono_class_from_mono_type(type->type) : nullptr;
}

// The object belongs to the current domain, so it must not be kept beyond that domain's unloading.
MonoReflectionType* GetReflectionType(MonoClass* managedClass)
{
    return mono_type_get_object(mono_domain_get(), mono_class_get_type(managedClass));
}

// Bases are not visited; a caller that wants inherited methods climbs the hierarchy itself, as
// FindRPCMethods does.
std::vector<MonoMethod*> GetDeclaredMethods(MonoClass* managedClass, MethodKind kind)
{
    std::vector<MonoMethod*> methods;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(managedClass, &iterator)) {
        if (IsOfKind(method, kind))
            methods.push_back(method);
    }
    return methods;
}

MonoMethod* FindMethodInHierarchy(MonoClass* managedClass, std::string_view name, MethodKind kind)
{
    return FindMethod(managedClass, name, [kind](MonoMethod* method) { return IsOfKind(method, kind); });
}

MonoMethod* FindParameterlessInstanceMethod(MonoClass* managedClass, std::string_view name)
{
    return FindMethod(managedClass, name, [](MonoMethod* method) {
        return IsOfKind(method, MethodKind::Instance) && GetParameterCount(method) == 0;
    });
}

bool IsInstanceMethod(MonoMethod* method)
{
    return mono_signature_is_instance(mono_method_signature(method));
}

uint32_t GetParameterCount(MonoMethod* method)
{
    return mono_signature_get_param_count(mono_method_signature(method));
}

MonoType* GetParameterType(MonoMethod* method, uint32_t index)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    // For (int, string) and index 1, the call above gave int and one step here gives string. Index
    // 2 steps once more, gets null and stops.
    for (; type && index > 0; --index)
        type = mono_signature_get_params(signature, &iterator);
    return type;
}

bool IsCoroutine(MonoMethod* method)
{
    MonoType* result = mono_signature_get_return_type(mono_method_signature(method));
    // Compared by identity, so a method declared to return a class that implements IEnumerator, or
    // the generic interface, does not count.
    return result && mono_class_from_mono_type(result) == GetCommonScriptingClasses().enumerator;
}

MonoTypeCode GetTypeCode(MonoClass* managedClass)
{
    return mono_type_get_type(mono_class_get_type(managedClass));
}

bool CustomAttributes::Has(MonoClass* attribute) const
{
    // The info is null for a member without attributes, which simply has none of them.
    return m_Info && attribute && mono_custom_attrs_has_attr(m_Info.get(), attribute);
}

MonoObject* CustomAttributes::Get(MonoClass* attribute) const
{
    return Has(attribute) ? mono_custom_attrs_get_attr(m_Info.get(), attribute) : nullptr;
}

} // namespace Vorna
