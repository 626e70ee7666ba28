#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxTypes.h"

#include <vector>

namespace Vorna {

class Texture2D;

struct LightmapData {
    static constexpr const char* kTypeName = "LightmapData";

    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<Texture2D> m_Lightmap;
};

/// The lightmaps of a scene, which renderers name by their index.
class LightmapSettings : public LevelGameManager {
    VORNA_CLASS(LightmapSettings, LevelGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode) override { ResolveTextures(); }

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    /// Loads the textures.
    void SetLightmaps(std::vector<LightmapData> lightmaps);

    /// `None` for an index outside the list, and for a texture that could not be had when the list was set.
    TextureID GetLightmapTextureID(int32_t index) const
    {
        return static_cast<size_t>(index) < m_TextureIDs.size() ? m_TextureIDs[index] : TextureID::None;
    }

private:
    void ResolveTextures();

    std::vector<TextureID> m_TextureIDs;
    std::vector<LightmapData> m_Lightmaps;
};

/// Null while no scene provides them.
LightmapSettings* GetLightmapSettings();

} // namespace Vorna
