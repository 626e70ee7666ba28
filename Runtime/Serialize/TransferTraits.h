#pragma once

#include "Runtime/Serialize/TransferFlags.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Vorna {

/// How fields of type `T` are stored. This general form serves records: structs with a `Transfer` template and a
/// `static constexpr const char* kTypeName`. A type that cannot have those specialises the two functions.
///
/// A record or a specialisation may add `static constexpr bool kIsPlainData = true` to promise that its stored bytes
/// are exactly its bytes in memory (no bools, padding, references or repairs); arrays of it are then copied whole.
/// A specialisation may add `kMetaFlags`, which every field of the type gets, and `kMinimumStoredSize`.
template <class T> struct TransferTraits {
    static constexpr bool kIsPlainData = requires { requires T::kIsPlainData; };

    static const char* GetTypeName() { return T::kTypeName; }
    template <class Visitor> static void Transfer(T& record, Visitor& transfer) { record.Transfer(transfer); }
};

template <class Traits>
concept PlainData = Traits::kIsPlainData;

template <class Traits>
concept Number = Traits::kIsNumber;

/// The fewest bytes that a `T` takes in a stream. It bounds the element counts that a reader believes.
template <class Traits, class T> consteval size_t GetMinimumStoredSize()
{
    if constexpr (PlainData<Traits>)
        return sizeof(T);
    else if constexpr (requires { Traits::kMinimumStoredSize; })
        return Traits::kMinimumStoredSize;
    else
        return 1;
}

/// A value of 1, 2, 4 or 8 bytes, stored under a primitive type name.
template <class T, const char* TypeName> struct NumberTraits {
    static constexpr bool kIsNumber = true;
    static constexpr bool kIsPlainData = !std::is_same_v<T, bool>;

    static const char* GetTypeName() { return TypeName; }
    template <class Visitor> static void Transfer(T& value, Visitor& transfer) { transfer.TransferValue(value); }
};

/// The primitive type name of `T`. An enum has that of its underlying type.
template <class T> inline constexpr const auto& kNumberTypeName = kNumberTypeName<std::underlying_type_t<T>>;
template <> inline constexpr char kNumberTypeName<float>[] = "float";
template <> inline constexpr char kNumberTypeName<double>[] = "double";
template <> inline constexpr char kNumberTypeName<int32_t>[] = "int";
template <> inline constexpr char kNumberTypeName<uint32_t>[] = "unsigned int";
template <> inline constexpr char kNumberTypeName<int16_t>[] = "SInt16";
template <> inline constexpr char kNumberTypeName<uint16_t>[] = "UInt16";
template <> inline constexpr char kNumberTypeName<int8_t>[] = "SInt8";
template <> inline constexpr char kNumberTypeName<uint8_t>[] = "UInt8";
template <> inline constexpr char kNumberTypeName<char>[] = "char";
template <> inline constexpr char kNumberTypeName<bool>[] = "bool";
inline constexpr char kSInt32TypeName[] = "SInt32";
inline constexpr char kUInt32TypeName[] = "UInt32";

template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct TransferTraits<T> : NumberTraits<T, kNumberTypeName<T>> {};

/// A field together with traits other than its type's own; `Transfer` takes it in place of the field.
template <class Traits, class T> struct StoredAs {
    T& field;
};

/// A 32-bit value, or a vector of them, under the given primitive type name.
template <class T, const char* TypeName> struct WordTraits : NumberTraits<T, TypeName> {
    static_assert(sizeof(T) == sizeof(uint32_t));
};

// "int" and "SInt32", like "unsigned int" and "UInt32", hold the same bytes but are different types to a file. The
// wrong one still reads, but takes its whole class off the fast path.

template <class T> StoredAs<WordTraits<T, kSInt32TypeName>, T> AsSInt32(T& field)
{
    return {field};
}

template <class T> StoredAs<WordTraits<T, kUInt32TypeName>, T> AsUInt32(T& field)
{
    return {field};
}

} // namespace Vorna
