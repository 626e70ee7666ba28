/*
 * Moves typed values between variables and a bit stream, in the direction fixed at construction.
 * Without a new-state record, values travel whole. With one, the previous value is taken at a
 * cursor, the stream tells whether it changed, and the result is appended to the new record.
 * Offsets in a record follow from the calls alone, so both sides must make the same calls in the
 * same order. `m_Ok` and `m_Changed` only accumulate: a later success does not undo an earlier
 * failure, nor an equal value an earlier change.
 */
#include "Runtime/Network/BitStreamPacker.h"

#include "Runtime/Network/NetworkViewID.h"

#include <cmath>
#include <cstring>

namespace Vorna {

using NetworkKit::BitStream;

// A null previous state forces the size to 0, whatever was passed, so reads from it yield zeros
// and the pointer is not touched.
BitStreamPacker::BitStreamPacker(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                                 int32_t previousSize, bool reading)
    : m_Stream(stream),
      m_PreviousState(previousState),
      m_PreviousSize(previousState != nullptr ? previousSize : 0),
      m_NewState(newState),
      m_Reading(reading)
{
}

BitStreamPacker::BitStreamPacker(BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

// A value that would reach past the record reads as zero, but the cursor still moves: at position
// 6 of 8 bytes an `int32_t` gives 0 and leaves the cursor at 10. `memcpy` is needed because values
// lie back to back without alignment.
template <typename T> T BitStreamPacker::ReadPrevious()
{
    T value{};
    if (m_ReadPosition >= 0 && m_ReadPosition + static_cast<int32_t>(sizeof(T)) <= m_PreviousSize)
        std::memcpy(&value, m_PreviousState + m_ReadPosition, sizeof(T));
    m_ReadPosition += static_cast<int32_t>(sizeof(T));
    return value;
}

// For delta mode only, since `m_NewState` is used without a check. It stores the bytes as they lie
// in memory, which is what `ReadPrevious` copies back.
template <typename T> void BitStreamPacker::AppendToNewState(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + sizeof(T));
    m_WritePosition += static_cast<int32_t>(sizeof(T));
}

std::string BitStreamPacker::ReadPreviousString()
{
    uint32_t count = 0;
    if (m_ReadPosition + 4 > m_PreviousSize)
        return {};
    std::memcpy(&count, m_PreviousState + m_ReadPosition, 4);
    // In 64 bits, because the count comes from the record and could wrap a 32-bit position. A
    // string of 3 bytes at position 8 starts at 12 and moves the cursor to 15.
    const int64_t start = int64_t{m_ReadPosition} + 4;
    m_ReadPosition = static_cast<int32_t>(std::min<int64_t>(start + count, INT32_MAX));
    if (start + count > m_PreviousSize)
        return {};
    return {reinterpret_cast<const char*>(m_PreviousState + start), count};
}

// Count first, then the bytes without a terminator, as `ReadPreviousString` expects: 5 characters
// take 9 bytes.
void BitStreamPacker::AppendStringToNewState(const std::string& value)
{
    AppendToNewState(static_cast<uint32_t>(value.size()));
    m_NewState->insert(m_NewState->end(), value.begin(), value.end());
    m_WritePosition += static_cast<int32_t>(value.size());
}

template <typename T> void BitStreamPacker::SerializeWhole(T& value)
{
    if (m_Reading) {
        if (!m_Stream.Read(value))
            m_Ok = false;
    } else {
        m_Stream.Write(value);
        // With nothing to compare against, a value written whole counts as a change.
        m_Changed |= 1;
    }
}

template <typename T> void BitStreamPacker::ReadIfChanged(T& value, const T& previous)
{
    bool changedBit = false;
    if (!m_Stream.ReadBit(changedBit)) {
        m_Ok = false;
        value = previous;
    } else if (!changedBit) {
        value = previous;
    } else if (!m_Stream.Read(value)) {
        m_Ok = false;
        // Replaces whatever the failed read left in `value`.
        value = previous;
    }
    // Appended on failure too; a missing entry would shift the offsets of all values after it.
    AppendToNewState(value);
}

template <typename T> void BitStreamPacker::SerializeInteger(T& value)
{
    if (!DeltaActive()) {
        SerializeWhole(value);
        return;
    }
    // Taken before the direction is looked at, so that the cursor moves alike for reading and
    // writing.
    const T previous = ReadPrevious<T>();
    if (m_Reading) {
        ReadIfChanged(value, previous);
        return;
    }
    // With 7 as the previous value, another 7 costs a single 0 bit, while 9 sends a 1 bit and then
    // the value.
    if (value == previous) {
        m_Stream.Write0();
    } else {
        m_Stream.Write1();
        m_Stream.Write(value);
        m_Changed |= 1;
    }
    AppendToNewState(value);
}

void BitStreamPacker::Serialize(bool& value)
{
    if (!DeltaActive()) {
        if (m_Reading) {
            if (!m_Stream.ReadBit(value))
                m_Ok = false;
        } else {
            m_Stream.WriteBit(value);
            m_Changed |= 1;
        }
        return;
    }
    // A record keeps a bool as a whole byte. The stream has no changed bit for it, since that
    // would be as long as the value.
    const auto previous = ReadPrevious<uint8_t>();
    if (m_Reading) {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
        // If the bit could not be read, this is the value the caller passed in, not the previous
        // one.
        AppendToNewState(static_cast<uint8_t>(value ? 1 : 0));
        return;
    }
    const auto byte = static_cast<uint8_t>(value ? 1 : 0);
    m_Stream.WriteBit(value);
    // The comparison only feeds `HasChanged`; the bit has been sent either way.
    if (byte != previous)
        m_Changed |= 1;
    AppendToNewState(byte);
}

void BitStreamPacker::Serialize(int8_t& value)
{
    SerializeInteger(value);
}

void BitStreamPacker::Serialize(uint8_t& value)
{
    SerializeInteger(value);
}

void BitStreamPacker::Serialize(int16_t& value)
{
    SerializeInteger(value);
}

void BitStreamPacker::Serialize(int32_t& value)
{
    SerializeInteger(value);
}

void BitStreamPacker::Serialize(uint32_t& value)
{
    SerializeInteger(value);
}

void BitStreamPacker::SerializeFloatComponent(float& value, float maximumDelta)
{
    if (!DeltaActive()) {
        SerializeWhole(value);
        return;
    }
    const auto previous = ReadPrevious<float>();
    if (m_Reading) {
        // The tolerance plays no part in reading: the sender has already decided.
        ReadIfChanged(value, previous);
        return;
    }
    // Negated so that a NaN difference counts as a change.
    const bool changed = !(std::fabs(value - previous) < maximumDelta);
    // With a limit of 0.5 and 1.0 last sent, 1.3 is held back and 1.0 stays in the record; 1.6
    // then differs by 0.6 and is sent. A limit of 0 sends equal values as well, because 0 is not
    // below 0.
    if (changed) {
        m_Stream.Write1();
        m_Stream.Write(value);
        m_Changed |= 1;
        AppendToNewState(value);
    } else {
        // The previous value stays the reference, so that slow drift adds up until it is worth sending.
        m_Stream.Write0();
        AppendToNewState(previous);
    }
}

void BitStreamPacker::Serialize(float& value, float maximumDelta)
{
    SerializeFloatComponent(value, maximumDelta);
}

void BitStreamPacker::Serialize(Vector3f& value, float maximumDelta)
{
    // Each component has its own changed bit and its own reference, so a reader can end up with
    // new and older components side by side.
    SerializeFloatComponent(value.x, maximumDelta);
    SerializeFloatComponent(value.y, maximumDelta);
    SerializeFloatComponent(value.z, maximumDelta);
}

void BitStreamPacker::Serialize(Quaternionf& value, float maximumDelta)
{
    // Handled as four separate floats; nothing here normalises the result after some of them were
    // held back.
    SerializeFloatComponent(value.x, maximumDelta);
    SerializeFloatComponent(value.y, maximumDelta);
    SerializeFloatComponent(value.z, maximumDelta);
    SerializeFloatComponent(value.w, maximumDelta);
}

namespace {

/// A view id's record: level prefix, id and type, 32 bits each.
struct StoredViewID {
    // Three members of 4 bytes leave no padding, so the struct is copied to and from the record as
    // one 12-byte block. Their order and widths are the record's layout.
    int32_t levelPrefix = 0;
    uint32_t id = 0;
    int32_t type = 0;
};

StoredViewID ToStored(const NetworkViewID& viewID)
{
    return {viewID.GetLevelPrefix(), viewID.GetID(), static_cast<int32_t>(viewID.GetType())};
}

NetworkViewID FromStored(const StoredViewID& stored)
{
    // Any stored type other than `Scene` comes back as an allocated id.
    NetworkViewID viewID = stored.type == static_cast<int32_t>(NetworkViewID::Type::Scene)
                               ? NetworkViewID::Scene(stored.id)
                               : NetworkViewID::Allocated(stored.id);
    viewID.SetLevelPrefix(stored.levelPrefix);
    return viewID;
}

} // namespace

void BitStreamPacker::Serialize(NetworkViewID& value)
{
    if (!DeltaActive()) {
        if (m_Reading) {
            if (!value.Read(m_Stream))
                m_Ok = false;
        } else {
            value.Write(m_Stream);
            m_Changed |= 1;
        }
        return;
    }
    // Records hold the fixed 12-byte form, while the stream uses the id's own `Read` and `Write`.
    // The comparison below is made on the rebuilt id.
    const NetworkViewID previous = FromStored(ReadPrevious<StoredViewID>());
    if (m_Reading) {
        bool changedBit = false;
        if (!m_Stream.ReadBit(changedBit)) {
            m_Ok = false;
            value = previous;
        } else if (!changedBit) {
            value = previous;
        } else if (!value.Read(m_Stream)) {
            m_Ok = false;
            value = previous;
        }
        AppendToNewState(ToStored(value));
        return;
    }
    if (value == previous) {
        m_Stream.Write0();
    } else {
        m_Stream.Write1();
        value.Write(m_Stream);
        m_Changed |= 1;
    }
    AppendToNewState(ToStored(value));
}

void BitStreamPacker::Serialize(std::string& value)
{
    using NetworkKit::kScriptStringCharacterLimit;
    if (!DeltaActive()) {
        if (m_Reading) {
            // A failed decode empties the string and leaves `m_Ok` as it was, so `IsOk` does not
            // report it.
            if (!NetworkKit::DecodeString(value, kScriptStringCharacterLimit, m_Stream))
                value.clear();
        } else {
            NetworkKit::EncodeString(value, kScriptStringCharacterLimit, m_Stream);
            m_Changed |= 1;
        }
        return;
    }
    const std::string previous = ReadPreviousString();
    if (m_Reading) {
        bool changedBit = false;
        // Evaluated left to right: the string is decoded only after a changed bit of 1 was read.
        // No bit, a 0 bit and a failed decode all end with the previous string.
        if (!m_Stream.ReadBit(changedBit) || !changedBit ||
            !NetworkKit::DecodeString(value, kScriptStringCharacterLimit, m_Stream))
            value = previous;
        AppendStringToNewState(value);
        return;
    }
    if (value != previous) {
        m_Stream.Write1();
        NetworkKit::EncodeString(value, kScriptStringCharacterLimit, m_Stream);
        m_Changed |= 1;
    } else {
        m_Stream.Write0();
    }
    AppendStringToNewState(value);
}

void BitStreamPacker::Serialize(uint8_t* bytes, int32_t byteCount)
{
    // The count is not sent, so both sides must already agree on it. Neither record nor its cursor
    // is touched, and thus raw bytes do not shift the values around them.
    if (byteCount <= 0)
        return;
    if (m_Reading) {
        if (!m_Stream.ReadBytes(bytes, static_cast<size_t>(byteCount)))
            m_Ok = false;
    } else {
        m_Stream.WriteBytes(bytes, static_cast<size_t>(byteCount));
        m_Changed |= 1;
    }
}

} // namespace Vorna
