/*
 * Packs named values into a fixed byte buffer and later replays them onto a property sheet. The
 * typed Add methods build an entry of header and value and hand its bytes to AddData, which also
 * takes entries packed elsewhere. ApplyToSheet walks the same layout from the front, so writer and
 * reader must agree on it, and a name added twice is set twice, in order.
 */
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"

#include "Runtime/ShadeLang/PropertySheet.h"

#include <algorithm>
#include <cstring>

namespace Vorna {

using ShadeLang::PropertySheet;

namespace {

// The numbers are part of the byte format that callers of AddData write, so they must not be
// changed.
enum class EntryKind : int32_t { Float = 0, Vector = 1, Matrix = 2 };

struct EntryHeader {
    FastPropertyName name;
    EntryKind kind;
};

template <class Value> struct Entry {
    EntryHeader header;
    Value value;
};
// Guards against padding: the header takes 8 bytes, so the sizes are 8 + 4, 8 + 16 and 8 + 64.
// With these the capacity of 144 holds two matrices, or one matrix and three vectors.
static_assert(sizeof(Entry<float>) == 12 && sizeof(Entry<Vector4f>) == 24 && sizeof(Entry<Matrix4x4f>) == 72);

template <class Value> bool AddEntry(MaterialPropertyBlock& block, EntryHeader header, const Value& value)
{
    const Entry<Value> entry{header, value};
    return block.AddData(std::as_bytes(std::span(&entry, 1)));
}

/// Takes a value off the front, if there are bytes enough.
template <class Value> std::optional<Value> Take(std::span<const std::byte>& bytes)
{
    if (bytes.size() < sizeof(Value))
        return std::nullopt;
    Value value;
    // Copied rather than cast, since the bytes need not hold a live object of this type or be
    // aligned for it.
    std::memcpy(&value, bytes.data(), sizeof(Value));
    bytes = bytes.subspan(sizeof(Value));
    return value;
}

template <class Value, auto Set>
bool ApplyValue(std::span<const std::byte>& bytes, FastPropertyName name, PropertySheet& sheet)
{
    const std::optional<Value> value = Take<Value>(bytes);
    if (value)
        (sheet.*Set)(name, *value);
    return value.has_value();
}

bool ApplyNextEntry(std::span<const std::byte>& bytes, PropertySheet& sheet)
{
    const std::optional<EntryHeader> header = Take<EntryHeader>(bytes);
    if (!header)
        return false;
    switch (header->kind) {
    case EntryKind::Float: return ApplyValue<float, &PropertySheet::SetFloat>(bytes, header->name, sheet);
    case EntryKind::Vector: return ApplyValue<Vector4f, &PropertySheet::SetVector>(bytes, header->name, sheet);
    case EntryKind::Matrix: return ApplyValue<Matrix4x4f, &PropertySheet::SetMatrix>(bytes, header->name, sheet);
    }
    // The size of an unknown kind is unknown too, so there is no way to find the entry after it.
    return false;
}

} // namespace

bool MaterialPropertyBlock::AddFloat(FastPropertyName name, float value)
{
    return AddEntry(*this, {name, EntryKind::Float}, value);
}

bool MaterialPropertyBlock::AddVector(FastPropertyName name, const Vector4f& value)
{
    return AddEntry(*this, {name, EntryKind::Vector}, value);
}

bool MaterialPropertyBlock::AddMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    return AddEntry(*this, {name, EntryKind::Matrix}, value);
}

bool MaterialPropertyBlock::AddData(std::span<const std::byte> entries)
{
    // Compared with the room left rather than by adding the sizes, which could wrap for a huge
    // span. As m_Used never exceeds the capacity, the subtraction cannot wrap either.
    if (entries.size() > kCapacity - m_Used)
        return false;
    std::ranges::copy(entries, m_Data.begin() + m_Used);
    m_Used += entries.size();
    return true;
}

void MaterialPropertyBlock::ApplyToSheet(PropertySheet& sheet) const
{
    std::span<const std::byte> remaining(m_Data.data(), m_Used);
    // Each successful step removes at least 12 bytes, so the loop must end.
    while (ApplyNextEntry(remaining, sheet)) {
    }
}

} // namespace Vorna
