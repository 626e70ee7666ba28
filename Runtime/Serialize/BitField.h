#pragma once

#include "Runtime/Serialize/TransferTraits.h"

namespace Vorna {

/// A stored mask of layers.
struct BitField {
    static constexpr const char* kTypeName = "BitField";

    uint32_t m_Bits = 0;

    bool operator==(const BitField&) const = default;

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(AsUInt32(m_Bits), "m_Bits", MetaFlags::Hidden);

        // In the first version, layer 5 stood for the upper sixteen layers too.
        constexpr uint32_t kLayer5 = 0x20;
        constexpr uint32_t kUpperLayers = 0xFFFF0000;
        if (transfer.IsOldVersion(1) && (m_Bits & kLayer5) != 0)
            m_Bits |= kUpperLayers;
    }
};

} // namespace Vorna
