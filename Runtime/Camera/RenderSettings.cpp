/*
 * Holds a scene's fog, ambient light, skybox, halo and flare settings, and passes those that
 * shaders need to the global shader properties. Each setter goes through Change, which stores the
 * value, marks the object dirty and sends fog and ambient light again, while loading sends the
 * halo texture and the rest as well. While objects are drawn, SetupObjectAmbient replaces the
 * ambient values with ones for a single object. Apart from that, the class keeps the active lights
 * sorted by instance id, so that adding, removing and updating one share the same binary search.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

namespace {

/// Tools that only write game data have neither a device nor shaders.
bool CanDraw()
{
    return IsGfxDevice() && ShadeLang::GetGlobalProperties();
}

} // namespace

template <class Visitor> void RenderSettings::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.fog, "m_Fog");
    // The flag before this is a lone bool, so the stream is padded before the colour is read or
    // written.
    transfer.Align();
    transfer.Transfer(m_Settings.fogColor, "m_FogColor");
    transfer.Transfer(m_Settings.fogDensity, "m_FogDensity");
    transfer.Transfer(m_Settings.ambientLight, "m_AmbientLight");
    transfer.Transfer(m_Settings.skyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_Settings.haloStrength, "m_HaloStrength");
    transfer.Transfer(m_Settings.flareStrength, "m_FlareStrength");
    transfer.Transfer(m_Settings.haloTexture, "m_HaloTexture");
    transfer.Transfer(m_Settings.spotCookie, "m_SpotCookie");
}

VORNA_REGISTER_CLASS(RenderSettings);

void RenderSettings::InitializeClass()
{
    // Data stored under the older field name still loads into the ambient light.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    if (CanDraw())
        InitializeBuiltinTextures();
}

void RenderSettings::OnAfterLoad(LoadMode mode)
{
    ApplyAll();
    // Lights read from disk set their halos and flares up themselves, after this.
    if (!HasAny(mode, LoadMode::FromDisk))
        RefreshLightEffects();
}

void RenderSettings::CheckConsistency()
{
    m_Settings.fogDensity = Clamp01(m_Settings.fogDensity);
    m_Settings.haloStrength = Clamp01(m_Settings.haloStrength);
}

void RenderSettings::Reset()
{
    m_Settings = {};
    // Made for a scene that stores none, it has no after-load call to drive off the fog of the scene before.
    if (GetInstanceID() < 0)
        ApplyAll();
}

void RenderSettings::ApplyAll() const
{
    static const FastPropertyName kEffectTexture("_EffectTexture");
    if (!CanDraw())
        return;

    // The test above also covers ApplyHaloTexture, which uses the global properties without
    // testing for them.
    ApplyFogAndAmbient();
    ApplyHaloTexture();
    ShadeLang::GetGlobalProperties()->SetTexture(kEffectTexture, GetWhiteTexture());
    GetGfxDevice().DisableLight(0);
}

void RenderSettings::ApplyFogAndAmbient() const
{
    static const FastPropertyName kColor("_FogColor"), kMode("_FogMode"), kDensity("_FogDensity");
    static const FastPropertyName kStart("_FogStart"), kEnd("_FogEnd");
    constexpr float kFogStart = 0, kFogEnd = 1000;
    // Setters get here through Change even in tools that cannot draw, so the test is repeated; the
    // setting is stored all the same.
    if (!CanDraw())
        return;

    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    globals.SetBuiltinVector(BuiltinVector::SceneAmbient, GetAmbientLight().ToVector4());
    globals.SetVector(kColor, GetFogColor().ToVector4());
    globals.SetFloat(kStart, kFogStart);
    globals.SetFloat(kEnd, kFogEnd);
    // Turning fog off changes only the mode. Colour and density are sent regardless, so they are
    // already right when it is turned on again.
    globals.SetFloat(kMode, static_cast<float>(GetFog() ? FogMode::Exp2 : FogMode::Off));
    globals.SetFloat(kDensity, GetFogDensity());
}

void RenderSettings::SetHaloStrength(float strength)
{
    // The strength has to be stored before the lights are refreshed, since their halos depend on
    // it.
    Change(m_Settings.haloStrength, strength);
    RefreshLightEffects();
}

void RenderSettings::SetFlareStrength(float strength)
{
    Change(m_Settings.flareStrength, strength);
    RefreshLightEffects();
}

void RenderSettings::RefreshLightEffects()
{
    // This goes through the Light objects that the search finds, not m_Lights, which a static
    // method cannot reach.
    for (Light* light : FindObjectsOfType<Light>()) {
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

void RenderSettings::ApplyHaloTexture() const
{
    static const FastPropertyName kHaloFalloff("_HaloFalloff");

    Texture* own = m_Settings.haloTexture.Get();
    ShadeLang::GetGlobalProperties()->SetTexture(kHaloFalloff,
                                                 own ? own : GetBuiltinTexture(BuiltinTexture::RadialFalloff));
}

float RenderSettings::CalcFogFactor(float distance) const
{
    // At a density of 0.01, a distance of 100 gives 1 - exp(-1), about 0.63, and a distance of 0
    // gives 0.
    return GetFog() ? 1 - std::exp(-Square(GetFogDensity() * distance)) : 0;
}

// Shaders double what they compute, so that light can brighten a texture: hence the halves. Each lane is one channel,
// so the colours are worked out four channels at a time.
void RenderSettings::SetupObjectAmbient(const ColorRGBA& foldedLights, const ColorRGBA& materialColor) const
{
    // With an ambient channel of 0.2, folded lights of 0.4 and a material of 0.5, ambient is 0.2 +
    // 0.4 * 0.25 = 0.3, reflected 0.15 and halved 0.075. In the shuffle below, index 7 is the
    // fourth lane of its second operand, the material.
    constexpr float kFoldedShare = 0.25f;
    const Lanes material = LoadLanes(materialColor.GetPtr());
    const Lanes ambient = LoadLanes(GetAmbientLight().GetPtr()) + LoadLanes(foldedLights.GetPtr()) * kFoldedShare;
    const Lanes reflected = material * ambient;
    // The material's own alpha.
    const Lanes halved = __builtin_shufflevector(reflected * 0.5f, material, 0, 1, 2, 7);

    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    // This overwrites the scene-wide value from ApplyFogAndAmbient, and stays until either method
    // runs again.
    globals.SetBuiltinLanes(BuiltinVector::SceneAmbient, ambient);
    globals.SetBuiltinLanes(BuiltinVector::MultiModelAmbient, reflected);
    globals.SetBuiltinLanes(BuiltinVector::PPLAmbient, halved);
    globals.SetBuiltinLanes(BuiltinVector::ModelAmbient, halved);
    ColorRGBA deviceAmbient;
    StoreLanes(&deviceAmbient.r, ambient * 0.5f);
    GetGfxDevice().SetAmbient(deviceAmbient);
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_Settings.skyboxMaterial;
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* own = m_Settings.spotCookie)
        return own;
    // Looked up on first need and then kept. If nothing was found the field stays null, and the
    // next call looks again.
    if (m_BuiltinSpotCookie.IsNull())
        m_BuiltinSpotCookie = GetBuiltinResource<Texture2D>("Soft.psd");
    return m_BuiltinSpotCookie;
}

std::vector<ActiveLight>::iterator RenderSettings::FindPlace(const Light& light)
{
    // With ids -4, 10 and 22 listed, 10 finds its own entry, 15 finds that of 22, and 30 the end.
    // Ids are read through the pointers, so every listed light must still be alive.
    return std::ranges::lower_bound(m_Lights, light.GetInstanceID(), {},
                                    [](const ActiveLight& active) { return active.light->GetInstanceID(); });
}

std::vector<ActiveLight>::iterator RenderSettings::FindListed(const Light& light)
{
    const auto place = FindPlace(light);
    // The place may hold the next higher id instead, so the light itself is compared.
    return place != m_Lights.end() && place->light == &light ? place : m_Lights.end();
}

void RenderSettings::AddLight(Light& light)
{
    const auto place = FindPlace(light);
    // Inserting at the place found keeps the list sorted. A light already listed keeps its entry,
    // bounds included.
    if (place == m_Lights.end() || place->light != &light)
        m_Lights.insert(place, {light.GetWorldBounds(), &light});
}

void RenderSettings::RemoveLight(const Light& light)
{
    if (const auto listed = FindListed(light); listed != m_Lights.end())
        m_Lights.erase(listed);
}

void RenderSettings::UpdateLightBounds(const Light& light)
{
    // The list holds a copy of the bounds, which goes stale when the light's own change. They play
    // no part in the order, so the entry stays put.
    if (const auto listed = FindListed(light); listed != m_Lights.end())
        listed->worldBounds = light.GetWorldBounds();
}

} // namespace Vorna
