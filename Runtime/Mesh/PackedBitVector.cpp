/*
 * Packs integers, floats and unit quaternions into a byte array at a fixed number of bits per
 * item, and unpacks them again. Packing settles the item count and width, then sends the values
 * through a BitWriter, which sizes the array up front; unpacking reads them back in the same order
 * with a BitReader. Neither checks bounds as it goes: both rely on the array having the size that
 * GetByteCount gives.
 */
#include "Runtime/Mesh/PackedBitVector.h"

#include "Runtime/Serialize/Transfer.h"

#include <bit>
#include <cmath>

namespace Vorna {
namespace {

constexpr int kMaxBitSize = 32;

constexpr int kQuatBitSize = 32;
constexpr int kQuatHeaderBitSize = 3;
constexpr int kComponentBitSize = 10;
constexpr uint32_t kDroppedIndexMask = 3;
constexpr uint32_t kDroppedIsNegative = 4;

constexpr uint32_t GetLargestItem(int bitSize)
{
    // Shifted in 64 bits, since a width of 32 would be too much for a 32-bit shift.
    return static_cast<uint32_t>((uint64_t{1} << bitSize) - 1);
}

constexpr size_t GetByteCount(size_t itemCount, int bitSize)
{
    // Rounds up to whole bytes: 3 items of 5 bits make 15 bits, so 2 bytes.
    return (itemCount * bitSize + 7) / 8;
}

class BitWriter {
public:
    BitWriter(std::vector<uint8_t>& data, size_t itemCount, int bitSize) : m_Data(data)
    {
        m_Data.assign(GetByteCount(itemCount, bitSize), 0);
    }

    // The item must fit in `bitSize` bits, or its excess is merged into the next one.
    void Write(uint32_t item, int bitSize)
    {
        size_t byte = m_Position / 8;
        // An item can touch five bytes: 32 bits after an offset of 7. Writing 22 in 5 bits at
        // position 6 gives 22 << 6 = 0x580, so 0x80 goes into the first byte and 0x05 into the
        // next. Stopping at zero keeps the last item from touching a byte past the end.
        for (uint64_t bits = uint64_t{item} << m_Position % 8; bits != 0; bits >>= 8)
            m_Data[byte++] |= static_cast<uint8_t>(bits);
        m_Position += bitSize;
    }

private:
    std::vector<uint8_t>& m_Data;
    size_t m_Position = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> data) : m_Data(data) {}

    uint32_t Read(int bitSize)
    {
        // Bits left over from the previous byte are used first. At most 31 + 8 are held at once,
        // which fits in 64.
        for (; m_BitCount < bitSize; m_BitCount += 8)
            m_Bits |= uint64_t{m_Data[m_NextByte++]} << m_BitCount;
        const uint32_t item = m_Bits & GetLargestItem(bitSize);
        m_Bits >>= bitSize;
        m_BitCount -= bitSize;
        return item;
    }

private:
    std::span<const uint8_t> m_Data;
    size_t m_NextByte = 0;
    uint64_t m_Bits = 0;
    int m_BitCount = 0;
};

bool HoldsItems(std::span<const uint8_t> data, size_t itemCount, int bitSize, size_t maxZeroWidthItems)
{
    if (bitSize == 0)
        return itemCount <= maxZeroWidthItems;
    // The width is a stored byte and could be as much as 255, so it is limited to what the reader
    // can deliver.
    return bitSize <= kMaxBitSize && data.size() >= GetByteCount(itemCount, bitSize);
}

/// What is not a number becomes 0.
uint32_t Quantise(float fraction, int bitSize)
{
    // A double holds 2^32 - 1 exactly; a float would round it up to 2^32, and a fraction of 1
    // would overflow the cast. Half in 8 bits is 127.5, stored as 127.
    return fraction > 0 ? static_cast<uint32_t>(GetLargestItem(bitSize) * double{Min(fraction, 1)}) : 0;
}

template <class T> void Pack(PackedBitVector& packed, std::span<const T> values)
{
    packed.m_NumItems = static_cast<uint32_t>(values.size());
    // The values 3, 9 and 4 take 4 bits each. All zeros give width 0 and no bytes; an empty span
    // has no maximum to ask for.
    packed.m_BitSize = values.empty() ? 0 : std::bit_width(std::ranges::max(values));
    BitWriter writer(packed.m_Data, values.size(), packed.m_BitSize);
    for (const T value : values)
        writer.Write(value, packed.m_BitSize);
}

/// The component after the dropped one gives up a bit, so that the header fits.
int GetComponentBitSize(int component, int dropped)
{
    // The header's 3 bits and widths of 9, 10 and 10 make 32. With component 3 dropped, component
    // 0 is the narrow one.
    return component == (dropped + 1) % 4 ? kComponentBitSize - 1 : kComponentBitSize;
}

int FindLargestComponent(const Quaternionf& q)
{
    return std::ranges::max({0, 1, 2, 3}, {}, [&](int i) { return Abs(q[i]); });
}

} // namespace

void PackedBitVector::PackInts(std::span<const uint32_t> values)
{
    Pack(*this, values);
}

void PackedBitVector::PackInts(std::span<const uint16_t> values)
{
    Pack(*this, values);
}

std::vector<uint32_t> PackedBitVector::UnpackInts() const
{
    std::vector<uint32_t> values(m_NumItems);
    BitReader reader(m_Data);
    for (uint32_t& value : values)
        value = reader.Read(m_BitSize);
    return values;
}

bool PackedBitVector::IsSound(size_t maxZeroWidthItems) const
{
    return HoldsItems(m_Data, m_NumItems, m_BitSize, maxZeroWidthItems);
}

template <class Visitor> void PackedBitVector::Transfer(Visitor& transfer)
{
    transfer.Transfer(AsUInt32(m_NumItems), "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

void PackedBitVectorFloat::PackFloats(std::span<const float> values, int bitSize, BitsPer bitsPer)
{
    float least = kInfinity, greatest = -kInfinity;
    for (const float value : values) {
        // The order of arguments matters: a NaN compares false, so the bound so far is kept and
        // the range stays usable.
        least = std::min(least, value);
        greatest = std::max(greatest, value);
    }
    m_NumItems = static_cast<uint32_t>(values.size());
    m_Start = least;
    m_Range = greatest - least;

    if (bitsPer == BitsPer::Unit)
        bitSize = m_Range > 0 ? TruncateToInt(static_cast<float>(bitSize + std::ceil(std::log2(double{m_Range})))) : 0;
    m_BitSize = Clamp(bitSize, 0, kMaxBitSize);

    // If all values are equal this is infinite, and zero times infinity is NaN, which Quantise
    // stores as 0. Unpacking then divides 0 by infinity and returns m_Start.
    const float inverseRange = 1 / m_Range;
    BitWriter writer(m_Data, values.size(), m_BitSize);
    for (const float value : values)
        writer.Write(Quantise((value - m_Start) * inverseRange, m_BitSize), m_BitSize);
}

std::vector<float> PackedBitVectorFloat::UnpackFloats() const
{
    // Width 0 means that every value is m_Start, so the fill is already the answer.
    std::vector<float> values(m_NumItems, m_Start);
    if (m_BitSize == 0)
        return values;

    // For values from 10 to 20 in 4 bits this is 15 / 10 = 1.5. A 13 was stored as 4 and comes
    // back as 10 + 4 / 1.5, about 12.67.
    const double stepsPerUnit = GetLargestItem(m_BitSize) * double{1 / m_Range};
    BitReader reader(m_Data);
    for (float& value : values)
        value = static_cast<float>(m_Start + reader.Read(m_BitSize) / stepsPerUnit);
    return values;
}

bool PackedBitVectorFloat::IsSound(size_t maxZeroWidthItems) const
{
    return HoldsItems(m_Data, m_NumItems, m_BitSize, maxZeroWidthItems);
}

template <class Visitor> void PackedBitVectorFloat::Transfer(Visitor& transfer)
{
    transfer.Transfer(AsUInt32(m_NumItems), "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

void PackedBitVectorQuat::PackQuats(std::span<const Quaternionf> values)
{
    m_NumItems = static_cast<uint32_t>(values.size());
    BitWriter writer(m_Data, values.size(), kQuatBitSize);
    for (const Quaternionf& q : values) {
        const int dropped = FindLargestComponent(q);
        // The square root in UnpackQuats loses the sign, so it is kept in the header.
        writer.Write(dropped | (q[dropped] < 0 ? kDroppedIsNegative : 0), kQuatHeaderBitSize);
        for (int i = 0; i < 4; ++i) {
            if (i == dropped)
                continue;
            const int bitSize = GetComponentBitSize(i, dropped);
            // Maps -1..1 to 0..1. In 10 bits 0.5 becomes 767 and returns as about 0.4995; 0
            // becomes 511 and returns as about -0.001, so zeros are not exact.
            writer.Write(Quantise((q[i] + 1) * 0.5f, bitSize), bitSize);
        }
    }
}

std::vector<Quaternionf> PackedBitVectorQuat::UnpackQuats() const
{
    std::vector<Quaternionf> values(m_NumItems);
    BitReader reader(m_Data);
    for (Quaternionf& q : values) {
        const uint32_t header = reader.Read(kQuatHeaderBitSize);
        const int dropped = header & kDroppedIndexMask;
        float sumOfSquares = 0;
        for (int i = 0; i < 4; ++i) {
            if (i == dropped)
                continue;
            const int bitSize = GetComponentBitSize(i, dropped);
            q[i] = reader.Read(bitSize) / (GetLargestItem(bitSize) * 0.5f) - 1;
            sumOfSquares += Square(q[i]);
        }
        // In a unit quaternion the three smaller squares add up to at most 0.75, but stored bits
        // can hold three components of 1. Without the Max, the root of a negative number would put
        // a NaN in the result.
        const float magnitude = std::sqrt(Max(1 - sumOfSquares, 0));
        q[dropped] = header & kDroppedIsNegative ? -magnitude : magnitude;
    }
    return values;
}

bool PackedBitVectorQuat::IsSound() const
{
    // Each item takes four bytes, so the array's length alone limits the count.
    return m_Data.size() >= GetByteCount(m_NumItems, kQuatBitSize);
}

// The width is fixed, so unlike the other two kinds this one transfers no m_BitSize.
template <class Visitor> void PackedBitVectorQuat::Transfer(Visitor& transfer)
{
    transfer.Transfer(AsUInt32(m_NumItems), "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}

VORNA_INSTANTIATE_TRANSFER(PackedBitVector);
VORNA_INSTANTIATE_TRANSFER(PackedBitVectorFloat);
VORNA_INSTANTIATE_TRANSFER(PackedBitVectorQuat);

} // namespace Vorna
