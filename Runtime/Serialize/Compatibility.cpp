/*
 * Decides whether stored data may fill a field whose name or type has changed, and converts
 * numbers between primitive types. Renames are collected in a global list at run time, while type
 * changes and number types sit in constant tables. Lookups are linear searches for exact matches,
 * apart from script references, which are matched by prefix.
 */
#include "Runtime/Serialize/Compatibility.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

namespace Vorna {
namespace {

using Kind = NumberType::Kind;

struct RenamedField {
    std::string_view typeName;
    std::string_view formerName;
    std::string_view currentName;

    bool operator==(const RenamedField&) const = default;
};

// Constant initialization makes the list usable from static initializers in other files, whatever
// order they run in.
constinit std::vector<RenamedField> gRenamedFields;

struct TypeChange {
    std::string_view stored;
    std::string_view wanted;

    bool operator==(const TypeChange&) const = default;
};

// Each pair works one way and pairs are not chained: set reads as vector but vector not as set,
// and vector_set reads as set but not as vector.
constexpr TypeChange kAcceptedTypeChanges[] = {
    {"PPtr<TransformComponent>", "PPtr<Transform>"},
    {"PPtr<FileTexture>", "PPtr<Texture2D>"},
    {"PPtr<FileTexture>", "PPtr<Texture>"},
    {"PPtr<Animation>", "PPtr<AnimationClip>"},
    {"PPtr<GOComponent>", "PPtr<Component>"},
    {"PPtr<Script>", "PPtr<TextAsset>"},
    {"PPtr<LodMesh>", "PPtr<Mesh>"},
    {"UniqueIdentifier", "GUID"},
    {"Vector3f", "Vector2f"},
    {"Vector3f", "Vector4f"},
    {"vector_set", "set"},
    {"vector_map", "map"},
    {"set", "vector"},
    {"list", "vector"},
    {"deque", "vector"},
};

constexpr NumberType kNumberTypes[] = {
    {"float", 4, Kind::FloatingPoint},   {"double", 8, Kind::FloatingPoint}, {"int", 4, Kind::Signed},
    {"unsigned int", 4, Kind::Unsigned}, {"SInt32", 4, Kind::Signed},        {"UInt32", 4, Kind::Unsigned},
    {"SInt16", 2, Kind::Signed},         {"UInt16", 2, Kind::Unsigned},      {"SInt8", 1, Kind::Signed},
    {"UInt8", 1, Kind::Unsigned},        {"char", 1, Kind::Signed},          {"bool", 1, Kind::Bool},
};

uint64_t ConvertFloatingPoint(uint64_t bits, size_t storedSize, size_t wantedSize)
{
    // Both widths meet in double, which holds every float value exactly, so only narrowing can
    // round. As a float 1.5 is 0x3FC00000, as a double 0x3FF8000000000000.
    const double value =
        storedSize == sizeof(float) ? std::bit_cast<float>(static_cast<uint32_t>(bits)) : std::bit_cast<double>(bits);
    return wantedSize == sizeof(float) ? std::bit_cast<uint32_t>(static_cast<float>(value))
                                       : std::bit_cast<uint64_t>(value);
}

uint64_t SignExtend(uint64_t bits, size_t size)
{
    // For a 2-byte 0xFFFE the shift is 48: up, then arithmetically down, which gives -2 in all 64
    // bits.
    const size_t unusedBits = (sizeof bits - size) * CHAR_BIT;
    return static_cast<int64_t>(bits << unusedBits) >> unusedBits;
}

} // namespace

void RegisterRenamedField(std::string_view typeName, std::string_view formerName, std::string_view currentName)
{
    // Registering the same rename twice leaves one entry.
    if (!IsFormerFieldName(typeName, formerName, currentName))
        gRenamedFields.push_back({typeName, formerName, currentName});
}

bool IsFormerFieldName(std::string_view typeName, std::string_view storedName, std::string_view currentName)
{
    return std::ranges::count(gRenamedFields, RenamedField{typeName, storedName, currentName}) > 0;
}

bool IsReadableAs(std::string_view storedTypeName, std::string_view wantedTypeName)
{
    if (storedTypeName == wantedTypeName)
        return true;
    // A script's field takes any reference; the target's class is checked when it is resolved.
    if (wantedTypeName.starts_with("PPtr<$"))
        return storedTypeName.starts_with("PPtr<");
    return std::ranges::count(kAcceptedTypeChanges, TypeChange{storedTypeName, wantedTypeName}) > 0;
}

const NumberType* FindNumberType(std::string_view typeName)
{
    const NumberType* found = std::ranges::find(kNumberTypes, typeName, &NumberType::name);
    return found == std::end(kNumberTypes) ? nullptr : found;
}

std::optional<uint64_t> ConvertNumber(uint64_t bits, const NumberType& stored, const NumberType& wanted)
{
    if ((stored.kind == Kind::FloatingPoint) != (wanted.kind == Kind::FloatingPoint))
        return std::nullopt;
    if (wanted.kind == Kind::FloatingPoint)
        return ConvertFloatingPoint(bits, stored.size, wanted.size);
    // The whole value is compared, since keeping just the low byte would turn 256 into false.
    if (wanted.kind == Kind::Bool)
        return bits != 0;
    // The sign must fill the upper bytes in case the wanted type is wider. A narrower type takes
    // the low bytes, so an unsigned 300 becomes 44 as UInt8.
    return stored.kind == Kind::Signed ? SignExtend(bits, stored.size) : bits;
}

} // namespace Vorna
