#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <optional>
#include <string>
#include <string_view>

// Strings, arrays and boxed values on their way between the engine and scripts. For any attached thread.

namespace Vorna {

/// As UTF-8, all of it, zero characters included. Empty for null, and for a string with a lone surrogate.
std::string MonoStringToString(MonoString* string);

/// Stops with false at the first unit that is not ASCII.
bool TryUtf16ToAscii(char* destination, std::u16string_view units);

inline constexpr size_t kMaxQuickStringLength = 256;

/// The text of an ASCII string of at most `kMaxQuickStringLength` units, copied into the buffer; nothing for any other.
/// Most strings are short names, which so cost the runtime no allocation. Empty for null.
std::optional<std::string_view> ReadQuickAscii(MonoString* string, std::span<char, kMaxQuickStringLength> buffer);

/// The text ends at its first zero byte. Text that is not UTF-8 gives the empty string.
MonoString* CStringToMonoString(const char* text);
MonoString* BytesToMonoString(std::string_view bytes);
/// All of the text, zero bytes included. Text that is not UTF-8 gives the empty string.
MonoString* Utf8ToMonoString(std::string_view text);

inline MonoString* StringToMonoString(const std::string& text)
{
    return CStringToMonoString(text.c_str());
}

/// Copies the elements, which must have the layout of the class. Empty when they are null.
MonoArray* CreateMonoArray(const void* elements, size_t count, MonoClass* elementClass);

/// These three are filled with zeros.
MonoArray* CreateMonoArray(size_t length, MonoClass* elementClass);
MonoArray* CreateMonoArray2D(size_t length0, size_t length1, MonoClass* elementClass);
MonoArray* CreateMonoArray3D(size_t length0, size_t length1, size_t length2, MonoClass* elementClass);

inline size_t GetMonoArrayLength(const MonoArray* array)
{
    return array ? array->length : 0;
}

/// False for null, and for anything but a boxed boolean.
bool IsBoxedBooleanTrue(MonoObject* object);

} // namespace Vorna
