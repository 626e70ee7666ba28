#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What lets data that an older class stored reach the fields of today's class.

namespace Vorna {

/// Lets a field be found under the name it once had. For an object's fields, inherited ones too, `typeName` is the
/// concrete class. Only at start-up: readers on other threads take no lock. The texts must live for ever.
void RegisterRenamedField(std::string_view typeName, std::string_view formerName, std::string_view currentName);
bool IsFormerFieldName(std::string_view typeName, std::string_view storedName, std::string_view currentName);

/// Whether a field stored as one type is read, field by field, as the other.
bool IsReadableAs(std::string_view storedTypeName, std::string_view wantedTypeName);

/// One of the twelve primitive types.
struct NumberType {
    enum class Kind : uint8_t { Signed, Unsigned, Bool, FloatingPoint };

    std::string_view name;
    size_t size;
    Kind kind;
};

/// Null for the names of records and containers.
const NumberType* FindNumberType(std::string_view typeName);

/// Converts between the integer types and bool, or between float and double; there is no way from one group to the
/// other. Values are bit patterns in the low bytes.
std::optional<uint64_t> ConvertNumber(uint64_t bits, const NumberType& stored, const NumberType& wanted);

} // namespace Vorna
