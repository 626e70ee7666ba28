/*
 * Chooses at compile time, from the native type alone, how a value crosses between scripts and
 * native code. Concepts sort the class types: engine objects cross as wrappers, trivially copyable
 * records by value, and other classes that are neither holders nor containers as handles. An entry
 * point runs FromScript on each argument and ToScript on the result, so a specialisation with only
 * one of them serves in only that direction. References to engine objects and handled types raise
 * the null-reference exception for null, where pointers pass it on.
 */
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Export/Frame/ScriptType.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Mono/ScriptWrappers.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// How each native type crosses to scripts and back. `Marshal<T>` has:
//   Wire         what the runtime passes or takes in its place
//   kType        what it is in C#
//   FromScript   for an argument
//   ToScript     for a result
// Docs/Bindings.md has the rules as a table.

namespace Vorna {

/// The managed class of an array's elements, or of a handle.
MonoClass* GetScriptClass(const ScriptType& type);

/// The field `m_Ptr`. Raises the null-reference exception for null.
void*& GetHandlePointer(MonoObject* handle);
/// No constructor runs. Null for null.
MonoObject* CreateHandle(const void* native, const ScriptType& type);

template <class T> struct Marshal {
    static_assert(false, "Scripts have no counterpart of this type: see Docs/Bindings.md");
};

namespace Detail {

template <class T> inline constexpr bool kIsHolder = false;
template <class T> inline constexpr bool kIsHolder<PPtr<T>> = true;
template <class T> inline constexpr bool kIsHolder<std::optional<T>> = true;
template <class T, class Deleter> inline constexpr bool kIsHolder<std::unique_ptr<T, Deleter>> = true;

template <class T>
concept EngineClass = std::is_class_v<T> && std::is_base_of_v<Object, T>;

// Leaves out classes that have specialisations of their own. Without the test for begin(), a
// std::array of floats would pass for a Record, being trivially copyable. What remains is split by
// that same property, so giving a record a destructor of its own turns it into a Handled type and
// changes how it crosses.
template <class T>
concept OtherClass = std::is_class_v<T> && !EngineClass<T> && !std::is_base_of_v<MonoObject, T> &&
                     !kIsHolder<std::remove_const_t<T>> && !requires(T& container) { container.begin(); };

/// Crosses as a copy of its bytes.
template <class T>
concept Record = OtherClass<T> && std::is_trivially_copyable_v<T> && std::is_copy_constructible_v<T>;

/// Stays on the native heap, where a managed handle points at it.
template <class T>
concept Handled = OtherClass<T> && !Record<T>;

/// Has the same bytes in a managed array or field.
template <class T>
concept Blittable = Record<T> || std::is_same_v<T, float> || std::is_same_v<T, uint8_t> ||
                    ((std::is_integral_v<T> || std::is_enum_v<T>) && sizeof(T) == sizeof(int32_t));

template <class T> inline constexpr const ScriptType* kStoredType = Marshal<T>::kType;
// A lone uint8_t crosses widened to an Int32, but in an array or behind a reference it keeps its
// one byte, so the managed type has to be Byte there.
template <> inline constexpr const ScriptType* kStoredType<uint8_t> = &kScriptByte;
template <> inline constexpr const ScriptType* kStoredType<int16_t> = &kScriptShort;

template <class T> inline constexpr ScriptType kArrayType{ScriptType::Kind::Array, {}, kStoredType<T>};
template <class T> inline constexpr ScriptType kReferenceType{ScriptType::Kind::Reference, {}, kStoredType<T>};
template <class T>
inline constexpr ScriptType kWrapperType{ScriptType::Kind::EngineObject, T::kClassName, nullptr, T::kClassID};

// The casts check no range. A uint8_t parameter keeps the low eight bits of its Int32, so that 300
// arrives as 44.
template <class T, class WireType, const ScriptType* kScriptType> struct MarshalByCast {
    using Wire = WireType;
    static constexpr const ScriptType* kType = kScriptType;
    static T FromScript(Wire wire) { return static_cast<T>(wire); }
    static Wire ToScript(T value) { return static_cast<Wire>(value); }
};

template <const ScriptType* kScriptType, class WireType = MonoObject*> struct MarshalAsReference {
    using Wire = WireType;
    static constexpr const ScriptType* kType = kScriptType;
};

template <class T> using MarshalAsWrapper = MarshalAsReference<&kWrapperType<std::remove_const_t<T>>>;
template <class T>
using MarshalAsHandle = MarshalAsReference<&gDeclaredType<std::remove_const_t<T>, ScriptType::Kind::Managed>>;

} // namespace Detail

// Values

template <> struct Marshal<void> {
    using Wire = void;
    // Has no conversions because Enter tests for a void Wire and discards the result. UsedResult
    // picks it too, to drop what a setter returns.
    static constexpr const ScriptType* kType = &kScriptVoid;
};

// bool is integral as well, but a full specialisation wins over the constrained one below. Any
// byte other than 0 becomes true.
template <> struct Marshal<bool> : Detail::MarshalByCast<bool, uint8_t, &kScriptBool> {};
template <std::integral T> struct Marshal<T> : Detail::MarshalByCast<T, int32_t, &kScriptInt> {};
template <std::floating_point T> struct Marshal<T> : Detail::MarshalByCast<T, float, &kScriptFloat> {};
template <> struct Marshal<void*> : Detail::MarshalByCast<void*, void*, &kScriptIntPtr> {};

template <class T>
    requires std::is_enum_v<T>
struct Marshal<T> : Detail::MarshalByCast<T, int32_t, &gDeclaredType<T, ScriptType::Kind::Integer>> {};

template <Detail::Record T> struct Marshal<T> {
    using Wire = T;
    static constexpr const ScriptType* kType = &gDeclaredType<T, ScriptType::Kind::Record>;
    // The reference is to the entry point's own parameter, so a native function must not keep its
    // address beyond the call.
    static const T& FromScript(const T& wire) { return wire; }
    static T ToScript(const T& value) { return value; }
};

// Serves parameters that can be written to, since ParameterMarshal strips the reference from a
// const one of these types. The function works on the script's variable directly, and nothing is
// copied back afterwards.
template <class T>
    requires Detail::Blittable<T> || std::is_same_v<T, bool>
struct Marshal<T&> {
    using Wire = T*;
    static constexpr const ScriptType* kType = &Detail::kReferenceType<T>;
    static T& FromScript(T* wire) { return *wire; }
};

/// Values whose own width matters, which cross only as `ref` or `out`: a double, where results are floats, and the
/// 16-bit short and char.
template <class T, const ScriptType* kElement> struct MarshalInPlace {
    using Wire = T*;
    static constexpr ScriptType kReference{ScriptType::Kind::Reference, {}, kElement};
    static constexpr const ScriptType* kType = &kReference;
    static T& FromScript(T* wire) { return *wire; }
};

template <> struct Marshal<double&> : MarshalInPlace<double, &kScriptDouble> {};
template <> struct Marshal<int16_t&> : MarshalInPlace<int16_t, &kScriptShort> {};
template <> struct Marshal<char16_t&> : MarshalInPlace<char16_t, &kScriptChar> {};

// Strings

template <> struct Marshal<std::string> : Detail::MarshalAsReference<&kScriptString, MonoString*> {
    static std::string FromScript(MonoString* wire) { return MonoStringToString(wire); }
    static MonoString* ToScript(std::string_view text) { return BytesToMonoString(text); }
};

// FromScript yields a std::string, a temporary of the call expression in Enter. It outlasts the
// call and the conversion of the result, which may therefore view it, but nothing longer.
template <> struct Marshal<std::string_view> : Marshal<std::string> {};

/// The managed variable itself, to read or to replace.
template <> struct Marshal<MonoString*&> : MarshalInPlace<MonoString*, &kScriptString> {};

/// The managed string's own characters, not a copy: valid for the length of the call. Null gives the empty view.
template <> struct Marshal<std::u16string_view> : Detail::MarshalAsReference<&kScriptString, MonoString*> {
    static std::u16string_view FromScript(MonoString* wire) { return wire ? wire->GetUnits() : std::u16string_view(); }
};

template <> struct Marshal<const char*> : Detail::MarshalAsReference<&kScriptString, MonoString*> {
    // Owns the text while native code reads it: a bare pointer from FromScript would dangle, but
    // this temporary lasts until the full expression in Enter ends.
    struct Characters {
        std::string text;
        operator const char*() const { return text.c_str(); }
    };

    static Characters FromScript(MonoString* wire) { return {MonoStringToString(wire)}; }
    static MonoString* ToScript(const char* text) { return text ? CStringToMonoString(text) : nullptr; }
};

// Engine objects

template <Detail::EngineClass T> struct Marshal<T*> : Detail::MarshalAsWrapper<T> {
    static T* FromScript(MonoObject* wire)
    {
        const auto* wrapper = static_cast<ObjectWrapper*>(wire);
        if (!wrapper)
            return nullptr;
        if (wrapper->cachedPtr) [[likely]]
            return static_cast<T*>(wrapper->cachedPtr);
        return dynamic_instanceID_cast<T*>(wrapper->instanceID);
    }
    static MonoObject* ToScript(const T* object)
    {
        return ObjectToScriptObject(const_cast<std::remove_const_t<T>*>(object));
    }
};

template <Detail::EngineClass T> struct Marshal<T&> : Detail::MarshalAsWrapper<T> {
    static T& FromScript(MonoObject* wire)
    {
        T* object = Marshal<T*>::FromScript(wire);
        // Null here means a null argument or a wrapper whose lookup by instance ID found nothing;
        // scripts see the same exception for both.
        if (!object) [[unlikely]]
            RaiseNullException();
        return *object;
    }
    static MonoObject* ToScript(const T& object) { return Marshal<T*>::ToScript(&object); }
};

template <class T> struct Marshal<PPtr<T>> : Detail::MarshalAsWrapper<T> {
    static PPtr<T> FromScript(MonoObject* wire)
    {
        // Only the ID is read, so an argument is not resolved to an object here; null becomes ID
        // 0.
        return PPtr<T>(wire ? static_cast<ObjectWrapper*>(wire)->instanceID : 0);
    }
    static MonoObject* ToScript(PPtr<T> reference) { return ObjectToScriptObject(reference.Get()); }
};

// Handles of native records

template <Detail::Handled T> struct Marshal<T*> : Detail::MarshalAsHandle<T> {
    // The test comes first because GetHandlePointer raises for null. A handle whose pointer is
    // null gives nullptr as well.
    static T* FromScript(MonoObject* wire) { return wire ? static_cast<T*>(GetHandlePointer(wire)) : nullptr; }
};

template <Detail::Handled T> struct Marshal<T&> : Detail::MarshalAsHandle<T> {
    static T& FromScript(MonoObject* wire)
    {
        void* native = GetHandlePointer(wire);
        // GetHandlePointer has already raised for a null handle. This catches one without a native
        // side, such as a handle that DeleteHandled has cleared.
        if (!native)
            RaiseNullException();
        return *static_cast<T*>(native);
    }
};

template <Detail::Handled T> struct Marshal<T*&> : Detail::MarshalAsHandle<T> {
    // Refers to the handle's own field, so that a function can replace the pointer: DeleteHandled
    // puts null there, and a second call then finds nothing to release.
    static T*& FromScript(MonoObject* wire) { return reinterpret_cast<T*&>(GetHandlePointer(wire)); }
};

template <Detail::Handled T, class Deleter> struct Marshal<std::unique_ptr<T, Deleter>> : Detail::MarshalAsHandle<T> {
    static MonoObject* ToScript(std::unique_ptr<T, Deleter> native)
    {
        // release() gives up ownership without keeping the Deleter. From here on the handle's
        // finalizer has to free the record, with the same Deleter passed to DeleteHandled.
        return CreateHandle(native.release(), *Marshal::kType);
    }
};

// Managed objects, as they are

template <> struct Marshal<MonoObject*> : Detail::MarshalByCast<MonoObject*, MonoObject*, &kScriptObject> {};
template <> struct Marshal<MonoString*> : Detail::MarshalByCast<MonoString*, MonoString*, &kScriptString> {};
template <> struct Marshal<MonoArray*> : Detail::MarshalByCast<MonoArray*, MonoArray*, &kScriptAnyArray> {};
template <>
struct Marshal<ObjectWrapper*> : Detail::MarshalByCast<ObjectWrapper*, MonoObject*, &Detail::kWrapperType<Object>> {};
template <>
struct Marshal<MonoReflectionType*>
    : Detail::MarshalByCast<MonoReflectionType*, MonoReflectionType*, &kScriptSystemType> {};

template <> struct Marshal<MonoClass*> : Detail::MarshalAsReference<&kScriptSystemType, MonoReflectionType*> {
    static MonoClass* FromScript(MonoReflectionType* wire);
};

// Arrays

/// A new managed array of the class, with the converted elements of a container.
template <class Container> MonoArray* ToScriptArray(const Container& elements, MonoClass* elementClass)
{
    using Element = typename Container::value_type;
    if constexpr (Detail::Blittable<Element>) {
        return CreateMonoArray(elements.data(), elements.size(), elementClass);
    } else {
        MonoArray* array = CreateMonoArray(elements.size(), elementClass);
        auto* slot = GetMonoArrayElements<typename Marshal<Element>::Wire>(array).data();
        for (const Element& element : elements)
            *slot++ = Marshal<Element>::ToScript(element);
        return array;
    }
}

namespace Detail {

// Takes a span so that a std::array converts to it too. The class comes from kStoredType, not
// Marshal<T>::kType, or bytes would go into an Int32 array.
template <class T> struct MarshalAsArray : MarshalAsReference<&kArrayType<T>, MonoArray*> {
    static MonoArray* ToScript(std::span<const T> elements)
    {
        return ToScriptArray(elements, GetScriptClass(*kStoredType<T>));
    }
};

} // namespace Detail

// A view of the managed array itself, without a copy: with a non-const T, what the function writes
// appears in the script's array.
template <class T> struct Marshal<std::span<T>> : Detail::MarshalAsArray<std::remove_const_t<T>> {
    static std::span<T> FromScript(MonoArray* wire)
    {
        static_assert(Detail::Blittable<std::remove_const_t<T>>, "These elements need converting: take a vector");
        return GetMonoArrayElements<T>(wire);
    }
};

template <class T> struct Marshal<std::vector<T>> : Detail::MarshalAsArray<T> {
    // Reads the elements by the layout they are stored in. A uint8_t is read as one byte and not
    // as its Wire, an int32_t, which would take four elements for one.
    static std::vector<T> FromScript(MonoArray* wire)
    {
        using Stored = std::conditional_t<Detail::Blittable<T>, T, typename Marshal<T>::Wire>;
        std::vector<T> elements;
        elements.reserve(GetMonoArrayLength(wire));
        for (const Stored& element : GetMonoArrayElements<Stored>(wire))
            elements.push_back(Marshal<T>::FromScript(element));
        return elements;
    }
};

// Has no FromScript: a managed array has whatever length the script gave it, so a fixed size is
// for results only.
template <class T, size_t kSize> struct Marshal<std::array<T, kSize>> : Detail::MarshalAsArray<T> {};

/// For a string or an array that is not the same when null as when empty.
template <class T> struct Marshal<std::optional<T>> : Marshal<T> {
    using Wire = typename Marshal<T>::Wire;
    static_assert(std::is_pointer_v<Wire>, "Only a managed reference can be null");

    // Null becomes nullopt, while "" becomes an optional that holds an empty string; the inner
    // conversion never sees null.
    static auto FromScript(Wire wire) { return wire ? std::optional(Marshal<T>::FromScript(wire)) : std::nullopt; }
    static Wire ToScript(const std::optional<T>& value) { return value ? Marshal<T>::ToScript(*value) : nullptr; }
};

} // namespace Vorna
