#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// A stream of bits, the form of every message the network kit carries. Bit 0 is the top bit of byte 0. Writing n bits
/// of a value takes its bytes in memory order (low byte first on this machine), each from its top bit, and a short last
/// byte contributes its low bits; reading puts the bits back the same way. A read that finds too few bits left fails
/// and consumes nothing. The stream owns its bytes, or borrows them when made over given bytes without a copy; a
/// borrowing stream is read only. One thread at a time.
namespace Vorna::NetworkKit {

class BitStream {
public:
    BitStream() = default;
    /// Over the bytes, for reading; `copy` false borrows them for the stream's life.
    BitStream(const uint8_t* data, size_t byteCount, bool copy);
    /// Over the first `bitCount` bits of the bytes (at most all of them), borrowed for the stream's life.
    BitStream(std::span<const uint8_t> data, size_t bitCount);
    BitStream(const BitStream& other);
    BitStream& operator=(const BitStream& other);
    BitStream(BitStream&&) noexcept = default;
    BitStream& operator=(BitStream&&) noexcept = default;

    /// Empties the stream for writing; a borrowing stream takes a copy of nothing and owns from then on.
    void Reset();
    /// Reads again from the first bit.
    void ResetReadPointer() { m_ReadOffset = 0; }

    void Write(bool value) { WriteBit(value); }
    /// Writes all bits of an integer or float, low byte first.
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    void Write(T value)
    {
        WriteBits(reinterpret_cast<const uint8_t*>(&value), sizeof(T) * 8);
    }
    bool Read(bool& value) { return ReadBit(value); }
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    bool Read(T& value)
    {
        return ReadBits(reinterpret_cast<uint8_t*>(&value), sizeof(T) * 8);
    }

    void WriteBit(bool value);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    bool ReadBit(bool& value);

    /// Writes `bitCount` bits of the bytes at `input`, as described above.
    void WriteBits(const uint8_t* input, size_t bitCount);
    /// Reads `bitCount` bits into `output`; a short last byte gets them in its low bits, its high bits cleared.
    bool ReadBits(uint8_t* output, size_t bitCount);
    /// Bytes as they are: a straight copy when the position is on a byte boundary.
    void WriteBytes(const void* input, size_t byteCount);
    bool ReadBytes(void* output, size_t byteCount);
    void WriteBytes(const BitStream& other);

    /// Unsigned integers in fewer bits when their high bytes are zero: per byte from the top, one bit says "zero"
    /// until a byte is not, and the rest follow in full.
    void WriteCompressed(uint32_t value);
    bool ReadCompressed(uint32_t& value);

    /// Skips bits while reading; fails, consuming nothing, past the end.
    bool IgnoreBits(size_t bitCount);
    void AlignWriteToByteBoundary();
    void AlignReadToByteBoundary();

    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(size_t bitOffset) { m_ReadOffset = bitOffset < m_BitsUsed ? bitOffset : m_BitsUsed; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Borrowed != nullptr ? m_Borrowed : m_Bytes.data(); }
    std::span<const uint8_t> GetBytes() const { return {GetData(), GetNumberOfBytesUsed()}; }

private:
    void MakeOwned();
    /// Makes room for `byteCount` bytes.
    void GrowTo(size_t byteCount);

    /// Owned bytes: the used ones, then clear room to write into.
    std::vector<uint8_t> m_Bytes;
    const uint8_t* m_Borrowed = nullptr;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};

/// The kit's form of a text: a packed byte count and the UTF-8 bytes. `characterLimit` counts a terminator as
/// script strings do, so at most `characterLimit - 1` bytes are written or taken.
void EncodeString(std::string_view text, uint32_t characterLimit, BitStream& stream);
/// False, with `text` unchanged and the stream where it was, when the stream is too short or the count is over the
/// limit.
bool DecodeString(std::string& text, uint32_t characterLimit, BitStream& stream);

/// The limit of strings that scripts send.
inline constexpr uint32_t kScriptStringCharacterLimit = 4096;

} // namespace Vorna::NetworkKit
