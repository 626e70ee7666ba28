#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

namespace Vorna {

class Material;
class Texture2D;

/// The surroundings of a scene: its fog, ambient light and sky.
class RenderSettings final : public LevelGameManager {
    VORNA_CLASS(RenderSettings, LevelGameManager)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);

    const ColorRGBA& GetFogColor() const { return m_FogColor; }
    const ColorRGBA& GetAmbientLight() const { return m_AmbientLight; }
    /// May be null.
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(PPtr<Material> material);

private:
    bool m_Fog = false;
    ColorRGBA m_FogColor{0.5f, 0.5f, 0.5f, 1};
    float m_FogDensity = 0.01f;
    ColorRGBA m_AmbientLight{0.2f, 0.2f, 0.2f, 1};
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

inline RenderSettings& GetRenderSettings()
{
    return GetManager<RenderSettings>();
}

} // namespace Vorna
