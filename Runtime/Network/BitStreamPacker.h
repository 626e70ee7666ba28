#pragma once

#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorna {

class NetworkViewID;

/// Reads or writes the typed values of one network message: observed state, RPC arguments, instantiation data. The
/// direction is fixed at construction, so one sequence of `Serialize` calls both builds and takes apart a message.
///
/// With a new-state record the packer delta-compresses: every value is preceded by a bit that says whether it changed
/// against the previous-state record, and every value, sent or not, is appended to the new-state record, which the
/// caller keeps as the next previous state. Both sides append the same values in the same order and so stay in step.
/// Records hold the values back to back in their little-endian widths; a view id takes 12 bytes, a string a 32-bit
/// count and its bytes. Lives for one message; owns none of what it is given.
class BitStreamPacker {
public:
    /// With delta compression when `newState` is set; an empty previous record reads as all zeros.
    BitStreamPacker(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                    int32_t previousSize, bool reading);
    BitStreamPacker(NetworkKit::BitStream& stream, bool reading);

    bool IsReading() const { return m_Reading; }
    /// Something written differed from its previous value, or was written without delta.
    bool HasChanged() const { return (m_Changed & 1) != 0; }
    /// False once a read ran short; the value it was to fill is left as it was, or takes the previous value.
    bool IsOk() const { return m_Ok; }

    void Serialize(bool& value);
    void Serialize(int8_t& value);
    void Serialize(uint8_t& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(uint32_t& value);
    /// A float counts as unchanged while it stays strictly within `maximumDelta` of the last value sent.
    void Serialize(float& value, float maximumDelta);
    void Serialize(Vector3f& value, float maximumDelta);
    void Serialize(Quaternionf& value, float maximumDelta);
    void Serialize(NetworkViewID& value);
    /// At most 4095 bytes travel; a string that does not decode reads as the previous one, or as empty.
    void Serialize(std::string& value);
    /// Raw bytes, without delta only.
    void Serialize(uint8_t* bytes, int32_t byteCount);

private:
    template <typename T> T ReadPrevious();
    template <typename T> void AppendToNewState(const T& value);
    std::string ReadPreviousString();
    void AppendStringToNewState(const std::string& value);
    /// Without a previous record: the value as it stands.
    template <typename T> void SerializeWhole(T& value);
    /// Against a previous record: a changed bit, then the value if it changed; else, or when the stream ends, the
    /// previous value. Either way the result joins the new record.
    template <typename T> void ReadIfChanged(T& value, const T& previous);
    template <typename T> void SerializeInteger(T& value);
    void SerializeFloatComponent(float& value, float maximumDelta);
    bool DeltaActive() const { return m_NewState != nullptr; }

    NetworkKit::BitStream& m_Stream;
    int32_t m_ReadPosition = 0;
    const uint8_t* m_PreviousState = nullptr;
    int32_t m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int32_t m_WritePosition = 0;
    uint8_t m_Changed = 0;
    bool m_Reading = false;
    bool m_Ok = true;
};

} // namespace Vorna
