/*
 * Turns view ids into a compact bit form and back. Write picks the smaller of two forms that holds
 * the id, and Read learns from the leading bits which form it faces and so how many bits must
 * follow. Both rely on the same widths and field order, so they have to change together. The
 * setters fix the kind and clear the level prefix, which is why a prefix has to be set after the
 * id.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "Platform/NetworkKit/BitStream.h"

#include <cstdio>

namespace Vorna {
namespace {

// The first bits announce the size of the form that follows and its kind.
constexpr int kShortFormBits = 16;
constexpr int kLongFormBits = 32;
constexpr int kReservedFormBits = 64;

// Each set of widths fills its form exactly. Short: one size bit, one kind bit and 14 or 4 + 10
// bits make 16. Long: two size bits, one kind bit and 29 or 15 + 14 bits make 32.
constexpr int kShortAllocatedIDBits = 14;
constexpr int kLongAllocatedIDBits = 29;
constexpr int kShortSceneIDBits = 10;
constexpr int kShortLevelPrefixBits = 4;
constexpr int kLongSceneIDBits = 14;
constexpr int kLongLevelPrefixBits = 15;

constexpr uint32_t MaxOfBits(int bits)
{
    return (1u << bits) - 1;
}

// The low `bits` bits of the value, in the kit's order: low byte first.
void WriteNumber(NetworkKit::BitStream& stream, uint32_t value, int bits)
{
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), size_t(bits));
}

uint32_t ReadNumber(NetworkKit::BitStream& stream, int bits)
{
    // Cleared first, because only the low `bits` bits are filled in.
    uint32_t value = 0;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&value), size_t(bits));
    return value;
}

} // namespace

NetworkViewID NetworkViewID::Scene(uint32_t id)
{
    NetworkViewID result;
    result.SetSceneID(id);
    return result;
}

NetworkViewID NetworkViewID::Allocated(uint32_t id)
{
    NetworkViewID result;
    result.SetAllocatedID(id);
    return result;
}

void NetworkViewID::SetSceneID(uint32_t id)
{
    m_Type = Type::Scene;
    m_LevelPrefix = 0;
    m_ID = id;
}

void NetworkViewID::SetAllocatedID(uint32_t id)
{
    m_Type = Type::Allocated;
    m_LevelPrefix = 0;
    m_ID = id;
}

bool NetworkViewID::HasWireForm() const
{
    // An allocated id travels without its prefix, so the prefix isn't checked for it. For a scene
    // id a negative prefix is ruled out, since Write casts it to unsigned.
    if (m_Type == Type::Allocated)
        return m_ID <= kMaxAllocatedID;
    return m_Type == Type::Scene && m_ID <= kMaxSceneID && m_LevelPrefix >= 0 && m_LevelPrefix <= kMaxLevelPrefix;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == Type::Scene)
        std::snprintf(text, sizeof(text), "SceneID: %d Level Prefix: %d", int(m_ID), m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %d", int(m_ID));
    return text;
}

void NetworkViewID::Write(NetworkKit::BitStream& stream) const
{
    // The unassigned id has a wire form itself, so this recursion is one level deep at most.
    if (!HasWireForm()) {
        NetworkViewID().Write(stream);
        return;
    }
    const uint32_t prefix = uint32_t(m_LevelPrefix);
    if (m_Type == Type::Allocated) {
        const bool isShort = m_ID <= MaxOfBits(kShortAllocatedIDBits);
        stream.WriteBit(!isShort);
        if (!isShort)
            stream.WriteBit(false);
        stream.WriteBit(true);
        WriteNumber(stream, m_ID, isShort ? kShortAllocatedIDBits : kLongAllocatedIDBits);
        return;
    }
    // Both numbers must fit: scene id 1023 with prefix 15 takes 16 bits, but id 5 with prefix 16
    // needs the long form.
    const bool isShort = m_ID <= MaxOfBits(kShortSceneIDBits) && prefix <= MaxOfBits(kShortLevelPrefixBits);
    stream.WriteBit(!isShort);
    if (!isShort)
        stream.WriteBit(false);
    stream.WriteBit(false);
    WriteNumber(stream, prefix, isShort ? kShortLevelPrefixBits : kLongLevelPrefixBits);
    WriteNumber(stream, m_ID, isShort ? kShortSceneIDBits : kLongSceneIDBits);
}

bool NetworkViewID::Read(NetworkKit::BitStream& stream)
{
    *this = NetworkViewID();
    const auto unread = [&stream] { return stream.GetNumberOfUnreadBits(); };
    // The shortest form has 16 bits, so fewer can't hold an id.
    if (unread() < size_t(kShortFormBits))
        return false;

    bool isLong = false;
    stream.ReadBit(isLong);
    int formBits = kShortFormBits;
    if (isLong) {
        bool isReserved = false;
        stream.ReadBit(isReserved);
        formBits = isReserved ? kReservedFormBits : kLongFormBits;
        // The two bits just read belong to the form.
        if (unread() + 2 < size_t(formBits))
            return false;
    }

    bool isAllocated = false;
    stream.ReadBit(isAllocated);
    const Type type = isAllocated ? Type::Allocated : Type::Scene;
    if (formBits == kReservedFormBits) {
        // No writer produces this form; its body is left unread.
        m_Type = type;
        // The number and prefix stay 0, so with the allocated kind the result equals the
        // unassigned id.
        return true;
    }

    // The length was checked above, so the reads below cannot run short.
    const bool isShort = formBits == kShortFormBits;
    if (isAllocated) {
        SetAllocatedID(ReadNumber(stream, isShort ? kShortAllocatedIDBits : kLongAllocatedIDBits));
        return true;
    }
    const uint32_t prefix = ReadNumber(stream, isShort ? kShortLevelPrefixBits : kLongLevelPrefixBits);
    SetSceneID(ReadNumber(stream, isShort ? kShortSceneIDBits : kLongSceneIDBits));
    // Set last, since SetSceneID clears the prefix.
    m_LevelPrefix = int32_t(prefix);
    return true;
}

} // namespace Vorna
