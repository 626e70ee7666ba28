/*
 * Moves raw bytes, in the host's own byte order, through separate read and write positions over
 * one buffer. The buffer is the caller's, or the stream's own when the constructor gets null. The
 * typed calls go through `ReadBuffer` and `StoreBuffer`, and a store that would reach the capacity
 * first moves the written bytes to a larger buffer that the stream owns.
 */
#include "Platform/PhysicsKit/KitMesh.h"

#include <cstring>

namespace Vorna {

namespace {
constexpr uint32_t kGrowthStep = 4096;
}

PhysicsMemoryStream::PhysicsMemoryStream(uint8_t* buffer, uint32_t size)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(size), m_Buffer(buffer ? buffer : new uint8_t[size])
{
}

PhysicsMemoryStream::~PhysicsMemoryStream()
{
    if (m_OwnsBuffer)
        delete[] m_Buffer;
}

bool PhysicsMemoryStream::ReadBuffer(void* destination, uint32_t size)
{
    // Summed in 64 bits, so that a huge size cannot wrap round and pass. A refused read leaves the
    // destination and the position unchanged.
    if (uint64_t{m_ReadPosition} + size > m_Capacity)
        return false;
    if (size != 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

namespace {
template <class T> T ReadValue(PhysicsMemoryStream& stream)
{
    // Stays zero when the read is refused, since the result of `ReadBuffer` is not passed on.
    T value{};
    stream.ReadBuffer(&value, sizeof value);
    return value;
}
} // namespace

uint8_t PhysicsMemoryStream::ReadByte()
{
    return ReadValue<uint8_t>(*this);
}
uint16_t PhysicsMemoryStream::ReadWord()
{
    return ReadValue<uint16_t>(*this);
}
uint32_t PhysicsMemoryStream::ReadDword()
{
    return ReadValue<uint32_t>(*this);
}
float PhysicsMemoryStream::ReadFloat()
{
    return ReadValue<float>(*this);
}
double PhysicsMemoryStream::ReadDouble()
{
    return ReadValue<double>(*this);
}

void PhysicsMemoryStream::Grow(uint32_t size)
{
    // A store of 100 bytes adds 4096; one of 5000 adds 10000. Either way the growth exceeds or
    // covers what is about to be written.
    const uint32_t growth = size <= kGrowthStep ? kGrowthStep : 2 * size;
    const uint32_t capacity = m_Capacity + growth;
    auto* buffer = new uint8_t[capacity];
    if (m_WritePosition != 0)
        std::memcpy(buffer, m_Buffer, m_WritePosition);
    if (m_OwnsBuffer)
        delete[] m_Buffer;
    m_Buffer = buffer;
    m_Capacity = capacity;
    // From here on the caller's buffer, if there was one, receives no more stores.
    m_OwnsBuffer = true;
}

PhysicsMemoryStream& PhysicsMemoryStream::StoreBuffer(const void* source, uint32_t size)
{
    // Filling the buffer exactly also grows it: 12 bytes written of 16, plus 4, moves to 4112.
    if (uint64_t{m_WritePosition} + size >= m_Capacity)
        Grow(size);
    if (size != 0)
        std::memcpy(m_Buffer + m_WritePosition, source, size);
    m_WritePosition += size;
    return *this;
}

PhysicsMemoryStream& PhysicsMemoryStream::StoreByte(uint8_t value)
{
    return StoreBuffer(&value, sizeof value);
}
PhysicsMemoryStream& PhysicsMemoryStream::StoreWord(uint16_t value)
{
    return StoreBuffer(&value, sizeof value);
}
PhysicsMemoryStream& PhysicsMemoryStream::StoreDword(uint32_t value)
{
    return StoreBuffer(&value, sizeof value);
}
PhysicsMemoryStream& PhysicsMemoryStream::StoreFloat(float value)
{
    return StoreBuffer(&value, sizeof value);
}
PhysicsMemoryStream& PhysicsMemoryStream::StoreDouble(double value)
{
    return StoreBuffer(&value, sizeof value);
}

} // namespace Vorna
