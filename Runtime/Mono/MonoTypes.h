#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The script runtime's handles, and the layouts of the managed objects that the engine reads in place.
//
// The collector never moves an object. It sees pointers on the stacks of attached threads, but none on the engine's
// heap: an object that is kept there needs a handle.

namespace Vorna {

class Object;

struct MonoAssembly;
struct MonoClassField;
struct MonoCustomAttrInfo;
struct MonoDomain;
struct MonoImage;
struct MonoMethod;
struct MonoMethodSignature;
struct MonoProperty;
struct MonoThread;
struct MonoType;
struct MonoVTable;

// The floors below the scripting host know these two by neutral names.
struct ScriptClass;
struct ScriptObject {
    MonoVTable* vtable;
    void* synchronisation;
};
using MonoClass = ScriptClass;
using MonoObject = ScriptObject;

using MonoBool = int32_t;

/// The element types of ECMA-335.
enum class MonoTypeCode : int32_t {
    Void = 0x01,
    Boolean = 0x02,
    Char = 0x03,
    SByte = 0x04,
    Byte = 0x05,
    Int16 = 0x06,
    UInt16 = 0x07,
    Int32 = 0x08,
    UInt32 = 0x09,
    Int64 = 0x0A,
    UInt64 = 0x0B,
    Single = 0x0C,
    Double = 0x0D,
    String = 0x0E,
    ValueType = 0x11,
    Class = 0x12,
    GenericInstance = 0x15,
    Object = 0x1C,
    Vector = 0x1D, ///< An array of one dimension.
};

constexpr bool IsPrimitive(MonoTypeCode code)
{
    return code >= MonoTypeCode::Boolean && code <= MonoTypeCode::Double;
}

struct MonoString : MonoObject {
    int32_t length;
    char16_t firstUnit;

    std::u16string_view GetUnits() const { return {&firstUnit, static_cast<size_t>(length)}; }
};

struct MonoArray : MonoObject {
    void* bounds;
    uintptr_t length; ///< Over all dimensions.
};

/// A System.Type.
struct MonoReflectionType : MonoObject {
    MonoType* type;
};

/// A VornaEngine.Object, which stands for an engine object in scripts.
struct ObjectWrapper : MonoObject {
    int32_t instanceID;
    Object* cachedPtr; ///< Null once the engine object has let go of the wrapper.
};

/// A managed object whose first field, m_Ptr, points at a native record that is no engine object.
struct PointerWrapper : MonoObject {
    void* ptr;
};

/// Empty for null.
template <class T> std::span<T> GetMonoArrayElements(MonoArray* array)
{
    return array ? std::span(reinterpret_cast<T*>(array + 1), array->length) : std::span<T>();
}

/// What follows an object's header: a boxed value, or the first field of a class with sequential layout.
template <class T> T& GetMonoObjectData(MonoObject& object)
{
    return *reinterpret_cast<T*>(&object + 1);
}

} // namespace Vorna
