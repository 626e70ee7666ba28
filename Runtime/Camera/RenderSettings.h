#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"

namespace Vorna {

class Light;
class Material;
class Texture2D;

struct ActiveLight {
    AABB worldBounds;
    Light* light;
};

/// The surroundings of a scene: its fog, ambient light and sky, and the lights that are switched on. Shaders learn of a
/// change at once. Main thread only.
class RenderSettings final : public LevelGameManager {
    VORNA_CLASS(RenderSettings, LevelGameManager)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    bool GetFog() const { return m_Settings.fog; }
    void SetFog(bool fog) { Change(m_Settings.fog, fog); }
    const ColorRGBA& GetFogColor() const { return m_Settings.fogColor; }
    void SetFogColor(const ColorRGBA& color) { Change(m_Settings.fogColor, color); }
    float GetFogDensity() const { return m_Settings.fogDensity; }
    void SetFogDensity(float density) { Change(m_Settings.fogDensity, density); }
    /// How much of something at that distance the fog hides, from 0 to 1.
    float CalcFogFactor(float distance) const;

    const ColorRGBA& GetAmbientLight() const { return m_Settings.ambientLight; }
    void SetAmbientLight(const ColorRGBA& color) { Change(m_Settings.ambientLight, color); }
    /// Gives the shaders and the device the ambient light of one object, to which the lights that it has no room for
    /// add.
    void SetupObjectAmbient(const ColorRGBA& foldedLights, const ColorRGBA& materialColor) const;

    /// May be null.
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(PPtr<Material> material) { Change(m_Settings.skyboxMaterial, material); }
    float GetHaloStrength() const { return m_Settings.haloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_Settings.flareStrength; }
    void SetFlareStrength(float strength);
    /// For spot lights without one of their own. Null only without the built-in resources.
    Texture2D* GetSpotCookie() const;

    // A light does this itself: it joins once, and leaves before it is destroyed. A light is listed at most once, and
    // one that is not listed is left alone.
    void AddLight(Light& light);
    void RemoveLight(const Light& light);
    void UpdateLightBounds(const Light& light);
    /// In the order of their instance ids.
    std::span<const ActiveLight> GetLights() const { return m_Lights; }

private:
    struct Settings {
        bool fog = false;
        ColorRGBA fogColor{0.5f, 0.5f, 0.5f, 1};
        float fogDensity = 0.01f;
        ColorRGBA ambientLight{0.2f, 0.2f, 0.2f, 1};
        PPtr<Material> skyboxMaterial;
        float haloStrength = 0.5f;
        float flareStrength = 1;
        PPtr<Texture2D> haloTexture;
        PPtr<Texture2D> spotCookie;
    };

    template <class Value> void Change(Value& setting, const Value& value)
    {
        setting = value;
        SetDirty();
        ApplyFogAndAmbient();
    }

    void ApplyFogAndAmbient() const;
    void ApplyHaloTexture() const;
    void ApplyAll() const;
    /// The lights' halos and flares grow and fade with the halo and flare strengths.
    static void RefreshLightEffects();
    /// Where the light is, or belongs.
    std::vector<ActiveLight>::iterator FindPlace(const Light& light);
    /// The end when it is not listed.
    std::vector<ActiveLight>::iterator FindListed(const Light& light);

    Settings m_Settings;
    std::vector<ActiveLight> m_Lights;
    mutable PPtr<Texture2D> m_BuiltinSpotCookie;
};

inline RenderSettings& GetRenderSettings()
{
    return GetManager<RenderSettings>();
}

} // namespace Vorna
