#pragma once

#include "Runtime/Math/Quaternion.h"

#include <span>
#include <vector>

// Runs of values that take a fixed number of bits each, lowest bit first and without padding. The three kinds are
// stored under one type name. Quantising truncates. A vector that was read may be unpacked only if it `IsSound`.

namespace Vorna {

/// Items of no bits take no stored bytes, so nothing else limits how many of them a file can claim.
inline constexpr size_t kMaxZeroWidthItems = 1 << 18;

/// Integers, each as wide as the largest needs.
struct PackedBitVector {
    static constexpr const char* kTypeName = "PackedBitVector";

    void PackInts(std::span<const uint32_t> values);
    void PackInts(std::span<const uint16_t> values);
    std::vector<uint32_t> UnpackInts() const;
    bool IsSound(size_t maxZeroWidthItems = kMaxZeroWidthItems) const;

    template <class Visitor> void Transfer(Visitor& transfer);

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};

/// Floats, as steps between the least and the greatest.
struct PackedBitVectorFloat {
    static constexpr const char* kTypeName = "PackedBitVector";

    enum class BitsPer {
        Range, ///< The bits divide the range of the values.
        Unit   ///< They divide each length of 1: a wider range gets more of them, a narrower one fewer.
    };

    void PackFloats(std::span<const float> values, int bitSize, BitsPer bitsPer = BitsPer::Range);
    std::vector<float> UnpackFloats() const;
    bool IsSound(size_t maxZeroWidthItems = kMaxZeroWidthItems) const;

    template <class Visitor> void Transfer(Visitor& transfer);

    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;
};

/// Unit quaternions in 32 bits each: the largest component is left out, since the other three imply it.
struct PackedBitVectorQuat {
    static constexpr const char* kTypeName = "PackedBitVector";

    void PackQuats(std::span<const Quaternionf> values);
    std::vector<Quaternionf> UnpackQuats() const;
    bool IsSound() const;

    template <class Visitor> void Transfer(Visitor& transfer);

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};

} // namespace Vorna
