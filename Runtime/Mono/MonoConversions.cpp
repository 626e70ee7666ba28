/*
 * Converts strings, arrays and boxed booleans between engine and runtime types. Strings take a
 * short path when they are ASCII and fit a stack buffer, and go through a full UTF conversion
 * otherwise. The array functions allocate in the current domain, so the calling thread must be
 * attached.
 */
#include "Runtime/Mono/MonoConversions.h"

#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace Vorna {
namespace {

// The number of lengths is the rank: {2, 3} gives a 2 by 3 array. The null lower bounds make every
// dimension start at index 0.
MonoArray* CreateMultiDimensionalArray(std::span<uintptr_t> lengths, MonoClass* elementClass)
{
    MonoClass* arrayClass = mono_array_class_get(elementClass, static_cast<uint32_t>(lengths.size()));
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths.data(), nullptr);
}

} // namespace

std::string MonoStringToString(MonoString* string)
{
    if (!string)
        return {};
    char buffer[kMaxQuickStringLength];
    if (const std::optional<std::string_view> ascii = ReadQuickAscii(string, buffer))
        return std::string(*ascii);

    // Reached by strings over 256 units, even plain ones, and by those with a unit above 0x7F.
    std::string utf8;
    Utf16ToUtf8String(string->GetUnits(), utf8);
    return utf8;
}

// Writes no terminator and checks no bounds, so the destination needs room for `units.size()`
// characters. After false it may hold the characters before the offending unit.
bool TryUtf16ToAscii(char* destination, std::u16string_view units)
{
    for (const char16_t unit : units) {
        if (unit > 0x7F)
            return false;
        *destination++ = static_cast<char>(unit);
    }
    return true;
}

// The view points into the caller's buffer and lasts no longer than it. Null gives a view of
// length 0, not an empty optional.
std::optional<std::string_view> ReadQuickAscii(MonoString* string, std::span<char, kMaxQuickStringLength> buffer)
{
    const std::u16string_view units = string ? string->GetUnits() : std::u16string_view();
    // The length must be tested first, because the copy does not know the buffer's size. Exactly
    // 256 units still fit, as no terminator is stored.
    if (units.size() <= buffer.size() && TryUtf16ToAscii(buffer.data(), units))
        return std::string_view(buffer.data(), units.size());
    return {};
}

MonoString* CStringToMonoString(const char* text)
{
    MonoString* string = mono_string_new_wrapper(text);
    // The runtime gives null for text it can't decode; callers get an empty string instead.
    return string ? string : mono_string_new_wrapper("");
}

MonoString* BytesToMonoString(std::string_view bytes)
{
    // The copy supplies the terminator that a view may lack. The bytes "ab", 0, "c" arrive as
    // "ab".
    return StringToMonoString(std::string(bytes));
}

MonoString* Utf8ToMonoString(std::string_view text)
{
    // Most texts are short and plain: widened on the stack, they cost the runtime's allocation alone.
    std::array<char16_t, kMaxQuickStringLength> quick;
    // For ASCII, bytes and UTF-16 units are equal in number, so the byte count can be tested
    // against the buffer. Without the cast, a signed char such as 0xC3 would be negative and pass
    // as ASCII.
    if (text.size() <= quick.size() &&
        std::ranges::all_of(text, [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
        std::ranges::copy(text, quick.begin());
        return mono_string_new_utf16(mono_domain_get(), quick.data(), static_cast<int32_t>(text.size()));
    }
    std::u16string units;
    // Clearing drops whatever a failed conversion had already written.
    if (!IsValidUTF8(text) || !Utf8ToUtf16String(text, units))
        units.clear();
    return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(units.size()));
}

MonoArray* CreateMonoArray(const void* elements, size_t count, MonoClass* elementClass)
{
    MonoArray* array = CreateMonoArray(elements ? count : 0, elementClass);
    // The length is read back from the new array, so null elements, which gave length 0, are never
    // copied from. Three 4-byte elements copy 12 bytes.
    if (const size_t length = GetMonoArrayLength(array); length > 0) {
        std::memcpy(GetMonoArrayElements<std::byte>(array).data(), elements,
                    length * mono_class_array_element_size(elementClass));
    }
    return array;
}

MonoArray* CreateMonoArray(size_t length, MonoClass* elementClass)
{
    return mono_array_new(mono_domain_get(), elementClass, length);
}

MonoArray* CreateMonoArray2D(size_t length0, size_t length1, MonoClass* elementClass)
{
    uintptr_t lengths[] = {length0, length1};
    return CreateMultiDimensionalArray(lengths, elementClass);
}

MonoArray* CreateMonoArray3D(size_t length0, size_t length1, size_t length2, MonoClass* elementClass)
{
    uintptr_t lengths[] = {length0, length1, length2};
    return CreateMultiDimensionalArray(lengths, elementClass);
}

bool IsBoxedBooleanTrue(MonoObject* object)
{
    // The type must be known before the data is read as a single byte.
    return object && GetTypeCode(mono_object_get_class(object)) == MonoTypeCode::Boolean &&
           GetMonoObjectData<uint8_t>(*object) != 0;
}

} // namespace Vorna
