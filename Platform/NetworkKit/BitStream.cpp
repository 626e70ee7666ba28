/*
 * Packs values into a byte buffer bit by bit and unpacks them again, with one position for the
 * write end and another for reading. Writers first make the bytes their own, then make room, then
 * add their bits by OR or copy whole bytes when aligned. Readers compare the request with the
 * unread bits before they touch data or position. Packed integers and strings are built from these
 * steps, and rewind the read position when a later step fails.
 */
#include "Platform/NetworkKit/BitStream.h"

#include <algorithm>

namespace Vorna::NetworkKit {

BitStream::BitStream(const uint8_t* data, size_t byteCount, bool copy) : m_BitsUsed(byteCount * 8)
{
    // Zero bytes take the owning path even without a copy, so a null pointer is accepted and
    // m_Borrowed stays null.
    if (copy || byteCount == 0)
        m_Bytes.assign(data, data + byteCount);
    else
        m_Borrowed = data;
}

BitStream::BitStream(std::span<const uint8_t> data, size_t bitCount)
    : m_Borrowed(data.empty() ? nullptr : data.data()), m_BitsUsed(std::min(bitCount, data.size() * 8))
{
}

// The copy owns its bytes even when the other stream borrows, and continues reading at the same
// offset.
BitStream::BitStream(const BitStream& other)
    : m_Bytes(other.GetData(), other.GetData() + other.GetNumberOfBytesUsed()),
      m_BitsUsed(other.m_BitsUsed),
      m_ReadOffset(other.m_ReadOffset)
{
}

BitStream& BitStream::operator=(const BitStream& other)
{
    // Assigning a vector from a range of its own elements is not allowed, hence the check for
    // self.
    if (this != &other) {
        m_Bytes.assign(other.GetData(), other.GetData() + other.GetNumberOfBytesUsed());
        m_Borrowed = nullptr;
        m_BitsUsed = other.m_BitsUsed;
        m_ReadOffset = other.m_ReadOffset;
    }
    return *this;
}

void BitStream::Reset()
{
    // An owned buffer keeps its size for the next message. Its used bytes are cleared while
    // m_BitsUsed still tells how many there are. After a move that count can exceed the emptied
    // vector, so the smaller one is taken.
    if (m_Borrowed != nullptr)
        m_Bytes.clear();
    else
        std::fill_n(m_Bytes.begin(), std::min(GetNumberOfBytesUsed(), m_Bytes.size()), uint8_t{0});
    m_Borrowed = nullptr;
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::MakeOwned()
{
    if (m_Borrowed != nullptr) {
        // With 11 bits used, two bytes are copied and rest is 3: the mask's low byte is 0xE0,
        // which keeps the top three bits.
        m_Bytes.assign(m_Borrowed, m_Borrowed + GetNumberOfBytesUsed());
        m_Borrowed = nullptr;
        // Bits past the end of borrowed bytes are whatever followed; writes add theirs to a clear byte.
        if (const size_t rest = m_BitsUsed % 8)
            m_Bytes.back() &= static_cast<uint8_t>(0xFF00u >> rest);
    }
}

void BitStream::GrowTo(size_t byteCount)
{
    // A message is built in many small writes, so the room grows by more than each needs; the first takes room for a
    // typical one.
    constexpr size_t kFirstRoom = 64;
    // From 64 bytes, a need of 65 gives 128 and a need of 200 gives 200. New bytes must be zero
    // because writers OR into them.
    if (byteCount > m_Bytes.size())
        m_Bytes.resize(std::max({byteCount, m_Bytes.size() * 2, kFirstRoom}), 0);
}

void BitStream::WriteBit(bool value)
{
    MakeOwned();
    if (m_BitsUsed % 8 == 0)
        GrowTo(m_BitsUsed / 8 + 1);
    // A false bit stores nothing and relies on the byte being clear.
    if (value)
        m_Bytes[m_BitsUsed / 8] |= static_cast<uint8_t>(0x80u >> (m_BitsUsed % 8));
    ++m_BitsUsed;
}

bool BitStream::ReadBit(bool& value)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    value = (GetData()[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
    ++m_ReadOffset;
    return true;
}

void BitStream::WriteBits(const uint8_t* input, size_t bitCount)
{
    MakeOwned();
    GrowTo((m_BitsUsed + bitCount + 7) / 8);
    // Taken only after GrowTo, which may move the buffer.
    uint8_t* output = m_Bytes.data() + m_BitsUsed / 8;
    const size_t wholeBytes = bitCount / 8;
    const size_t shift = m_BitsUsed % 8;
    // The bytes past the last used one are clear, so each input byte is spread over two by OR.
    if (shift == 0) {
        if (wholeBytes > 0)
            std::memcpy(output, input, wholeBytes);
    } else {
        // With shift 3, 0xB5 leaves 0x16 in the first byte and 0xA0 in the next.
        for (size_t i = 0; i < wholeBytes; ++i) {
            output[i] |= static_cast<uint8_t>(input[i] >> shift);
            output[i + 1] |= static_cast<uint8_t>(input[i] << (8 - shift));
        }
    }
    m_BitsUsed += wholeBytes * 8;
    if (const size_t take = bitCount % 8) {
        // A short byte gives its low bits, moved up so that they go out top first.
        const auto bits = static_cast<uint8_t>(input[wholeBytes] << (8 - take));
        output[wholeBytes] |= static_cast<uint8_t>(bits >> shift);
        // Three bits of value 5 at shift 6 become 0xA0: 0x02 goes here and 0x80 into the next
        // byte. Without the test, a write that fits would touch a byte GrowTo may not have
        // provided.
        if (shift + take > 8)
            output[wholeBytes + 1] |= static_cast<uint8_t>(bits << (8 - shift));
        m_BitsUsed += take;
    }
}

bool BitStream::ReadBits(uint8_t* output, size_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    const uint8_t* input = GetData() + m_ReadOffset / 8;
    const size_t wholeBytes = bitCount / 8;
    const size_t shift = m_ReadOffset % 8;
    if (shift == 0) {
        if (wholeBytes > 0)
            std::memcpy(output, input, wholeBytes);
    } else {
        // The byte after a whole one is there: the bits read end inside it.
        for (size_t i = 0; i < wholeBytes; ++i)
            output[i] = static_cast<uint8_t>(input[i] << shift | input[i + 1] >> (8 - shift));
    }
    m_ReadOffset += wholeBytes * 8;
    if (const size_t take = bitCount % 8) {
        // The mask drops bits that were already read. Undoing the example in WriteBits, 0x02 and
        // 0x80 at shift 6 join to 0xA0, and moving that down by 5 gives 5.
        uint32_t bits = static_cast<uint32_t>(input[wholeBytes] << shift) & 0xFFu;
        if (shift + take > 8)
            bits |= input[wholeBytes + 1] >> (8 - shift);
        output[wholeBytes] = static_cast<uint8_t>(bits >> (8 - take));
        m_ReadOffset += take;
    }
    return true;
}

void BitStream::WriteBytes(const void* input, size_t byteCount)
{
    const auto* bytes = static_cast<const uint8_t*>(input);
    if (m_BitsUsed % 8 == 0) {
        MakeOwned();
        // Leaves before memcpy, as the input of an empty write may be null.
        if (byteCount == 0)
            return;
        GrowTo(m_BitsUsed / 8 + byteCount);
        std::memcpy(m_Bytes.data() + m_BitsUsed / 8, bytes, byteCount);
        m_BitsUsed += byteCount * 8;
    } else {
        WriteBits(bytes, byteCount * 8);
    }
}

bool BitStream::ReadBytes(void* output, size_t byteCount)
{
    if (byteCount * 8 > GetNumberOfUnreadBits())
        return false;
    // An empty value, as a peer may send it, reads into a buffer that may be null.
    if (byteCount == 0)
        return true;
    if (m_ReadOffset % 8 == 0) {
        std::memcpy(output, GetData() + m_ReadOffset / 8, byteCount);
        m_ReadOffset += byteCount * 8;
        return true;
    }
    return ReadBits(static_cast<uint8_t*>(output), byteCount * 8);
}

void BitStream::WriteBytes(const BitStream& other)
{
    const size_t bits = other.GetNumberOfBitsUsed();
    if (bits % 8 == 0) {
        WriteBytes(other.GetData(), bits / 8);
        return;
    }
    // The whole bytes go first. WriteBits takes a short byte's low bits, so the rest is moved down
    // separately: of 11 bits, a last byte of 0xA0 is passed as 5.
    WriteBits(other.GetData(), bits - bits % 8);
    // The last, partial byte holds its bits at the top.
    const uint8_t last = static_cast<uint8_t>(other.GetData()[bits / 8] >> (8 - bits % 8));
    WriteBits(&last, bits % 8);
}

void BitStream::WriteCompressed(uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    size_t used = 4;
    // Stops at one byte, so zero still sends its lowest: 1110 and 8 bits, 12 in all. 300 has two
    // zero bytes on top and takes 110 and 16 bits; a value with no zero top byte takes 33.
    for (; used > 1 && bytes[used - 1] == 0; --used)
        Write1();
    Write0();
    WriteBits(bytes, used * 8);
}

bool BitStream::ReadCompressed(uint32_t& value)
{
    const size_t start = m_ReadOffset;
    size_t used = 4;
    for (bool zeroByte = true;; --used) {
        // The writer marks at most three bytes as zero, so a fourth mark is refused.
        if (!ReadBit(zeroByte) || (zeroByte && used == 1)) {
            m_ReadOffset = start;
            return false;
        }
        if (!zeroByte)
            break;
    }
    uint8_t bytes[4] = {};
    if (!ReadBits(bytes, used * 8)) {
        m_ReadOffset = start;
        return false;
    }
    std::memcpy(&value, bytes, 4);
    return true;
}

bool BitStream::IgnoreBits(size_t bitCount)
{
    // Comparing with what is left, not adding to the offset, keeps a huge count from wrapping
    // round.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}

void BitStream::AlignWriteToByteBoundary()
{
    // Needs no new room, since the partial byte already exists.
    if (m_BitsUsed % 8 != 0)
        m_BitsUsed += 8 - m_BitsUsed % 8;
}

void BitStream::AlignReadToByteBoundary()
{
    // With 13 bits used, offset 9 would round to 16; stopping at 13 keeps the unread count from
    // wrapping below zero.
    m_ReadOffset = std::min(m_BitsUsed, (m_ReadOffset + 7) / 8 * 8);
}

void EncodeString(std::string_view text, uint32_t characterLimit, BitStream& stream)
{
    // Limits 0 and 1 both send an empty text, and 0 must not wrap. The cut counts bytes, not
    // characters.
    const size_t byteLimit = characterLimit == 0 ? 0 : characterLimit - 1;
    const auto count = static_cast<uint32_t>(std::min(text.size(), byteLimit));
    stream.WriteCompressed(count);
    stream.WriteBytes(text.data(), count);
}

bool DecodeString(std::string& text, uint32_t characterLimit, BitStream& stream)
{
    const size_t start = stream.GetReadOffset();
    uint32_t count = 0;
    if (!stream.ReadCompressed(count))
        return false;
    // Tested before the resize, so a false count allocates nothing and the read below cannot fail.
    // A limit of 0 still admits the empty text that EncodeString writes for it.
    if (count >= std::max<uint32_t>(characterLimit, 1) || size_t{count} * 8 > stream.GetNumberOfUnreadBits()) {
        stream.SetReadOffset(start);
        return false;
    }
    // Read into the caller's string, so that one kept from call to call is not allocated again.
    text.resize(count);
    stream.ReadBytes(text.data(), count);
    return true;
}

} // namespace Vorna::NetworkKit
