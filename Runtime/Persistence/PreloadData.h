#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Vorna {

/// Lists what an asynchronous load of a level reads before anything else.
class PreloadData final : public NamedObject {
    VORNA_CLASS(PreloadData, NamedObject)

public:
    /// Its place in the level's shared-assets file.
    static constexpr int32_t kPathID = 1;

    template <class Visitor> void Transfer(Visitor& transfer);

    std::span<const PPtr<Object>> GetAssets() const { return m_Assets; }
    /// For building game data.
    void AddAsset(PPtr<Object> asset) { m_Assets.push_back(asset); }

private:
    std::vector<PPtr<Object>> m_Assets;
};

} // namespace Vorna
