#pragma once

#include "Runtime/Serialize/TransferTraits.h"

#include <cstdint>
#include <string>

namespace Vorna {

namespace NetworkKit {
class BitStream;
}

/// The address of a `NetworkView` on the wire. A scene id is fixed when its level is built and qualified at run time
/// by the level prefix; an allocated id comes from a batch that the server granted. The all-zero value (allocated id
/// 0) is "unassigned".
class NetworkViewID {
public:
    enum class Type : int32_t { Allocated = 0, Scene = 1 };

    /// The largest numbers that have a wire form.
    static constexpr uint32_t kMaxAllocatedID = (1u << 29) - 1;
    static constexpr uint32_t kMaxSceneID = (1u << 14) - 1;
    static constexpr int32_t kMaxLevelPrefix = (1 << 15) - 1;

    static constexpr const char* kTypeName = "NetworkViewID";

    static NetworkViewID Unassigned() { return {}; }
    static NetworkViewID Scene(uint32_t id);
    static NetworkViewID Allocated(uint32_t id);

    void SetSceneID(uint32_t id);
    void SetAllocatedID(uint32_t id);
    void SetLevelPrefix(int32_t prefix) { m_LevelPrefix = prefix; }

    uint32_t GetID() const { return m_ID; }
    Type GetType() const { return m_Type; }
    int32_t GetLevelPrefix() const { return m_LevelPrefix; }
    bool IsSceneID() const { return m_Type == Type::Scene; }
    bool IsUnassigned() const { return *this == NetworkViewID(); }
    /// Whether `Write` can express the id: allocation counters and level prefixes stay far below the limits.
    bool HasWireForm() const;

    bool operator==(const NetworkViewID&) const = default;

    /// "SceneID: 7 Level Prefix: 2" or "AllocatedID: 12", as every log line that names a view shows it.
    std::string ToString() const;

    /// 16 bits for small ids, 32 for the rest. An id without a wire form is written as unassigned.
    void Write(NetworkKit::BitStream& stream) const;
    /// False, leaving the id unassigned, when the stream ends before the id does.
    bool Read(NetworkKit::BitStream& stream);

    /// The level prefix is applied at run time and not stored.
    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.Transfer(AsUInt32(m_ID), "m_ID");
        transfer.Transfer(AsUInt32(m_Type), "m_Type");
    }

private:
    int32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    Type m_Type = Type::Allocated;
};

} // namespace Vorna
