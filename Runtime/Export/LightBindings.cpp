/*
 * Publishes lights, their shadow settings and lens flares to scripts. Plain settings bind straight
 * to the getters and setters of Light and LensFlare, while the shadow settings go through
 * ShadowProperty, because Light hands them out and takes them back as one ShadowSettings value.
 * GetLights answers its query from the active lights that the render settings keep. Two binding
 * groups at the end carry the two bind functions.
 */
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Flares/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture.h"

namespace Vorna {
namespace {

// Makes a script property out of one ShadowSettings member. Value is deduced from the member
// pointer, so a new setting needs just one more line in BindLight.
template <auto kSetting> MemberBinding ShadowProperty(std::string_view name)
{
    using Value = std::remove_reference_t<decltype(ShadowSettings{}.*kSetting)>;
    // Neither lambda captures anything, which lets them be constexpr and serve as template
    // arguments of Property.
    constexpr auto get = [](const Light& self) { return self.GetShadows().*kSetting; };
    constexpr auto set = [](Light& self, Value value) {
        // Works on a copy of the whole struct so that the other settings survive: setting
        // shadowStrength keeps the type and both biases.
        ShadowSettings shadows = self.GetShadows();
        shadows.*kSetting = value;
        // The edit reaches the light only here; until this call just the local copy has changed.
        self.SetShadows(shadows);
    };
    return Property<get, set>(name);
}

std::vector<Light*> GetLights(LightType type, uint32_t layer)
{
    // The modulo keeps the shift below kLayerCount, as shifting by the width of the type or more
    // is undefined. Layer 0 gives bit 1, and layer kLayerCount wraps round to the same bit.
    const uint32_t layerBit = 1u << (layer % kLayerCount);
    std::vector<Light*> lights;
    // Looks at active lights only and keeps their order. A light must have the wanted type and the
    // layer's bit in its culling mask; with no match the result is an empty vector.
    for (const ActiveLight& active : GetRenderSettings().GetLights())
        if (active.light->GetType() == type && (active.light->GetCullingMask() & layerBit) != 0)
            lights.push_back(active.light);
    return lights;
}

// Passes the pointer on without testing it for null, and so does SetLensFlare.
void SetLightFlare(Light& self, Flare* flare)
{
    self.SetFlare(flare);
}

void SetLensFlare(LensFlare& self, Flare* flare)
{
    self.SetFlare(flare);
}

void BindLight(ScriptApi& api)
{
    api.Enum<LightType>("LightType")
        .Values({{"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}});
    api.Enum<ShadowType>("ShadowType")
        .Values({{"None", ShadowType::None}, {"Hard", ShadowType::Hard}, {"Soft", ShadowType::Soft}});
    api.Enum<LightRenderMode>("LightRenderMode")
        .Values({
            {"Auto", LightRenderMode::Auto},
            {"Important", LightRenderMode::Important},
            {"NotImportant", LightRenderMode::NotImportant},
        });

    api.Class("sealed class Light : Behaviour")
        .Members({
            Property<&Light::GetType, &Light::SetType>("type"),
            Property<&Light::GetColor, &Light::SetColor>("color"),
            Property<&Light::GetIntensity, &Light::SetIntensity>("intensity"),
            Property<&Light::GetRange, &Light::SetRange>("range"),
            Property<&Light::GetSpotAngle, &Light::SetSpotAngle>("spotAngle"),
            Property<&Light::GetAttenuate, &Light::SetAttenuate>("attenuate"),
            Property<&Light::GetCookie, &Light::SetCookie>("cookie"),
            Property<&Light::GetFlare, &SetLightFlare>("flare"),
            Property<&Light::GetRenderMode, &Light::SetRenderMode>("renderMode"),
            Property<&Light::GetCullingMask, &Light::SetCullingMask>("cullingMask"),

            ShadowProperty<&ShadowSettings::m_Type>("shadows"),
            ShadowProperty<&ShadowSettings::m_Strength>("shadowStrength"),
            ShadowProperty<&ShadowSettings::m_ConstantBias>("shadowConstantBias"),
            ShadowProperty<&ShadowSettings::m_ObjectSizeBias>("shadowObjectSizeBias"),

            StaticMethod<&GetLights>("GetLights(type, layer)"),
        });
}

void BindLensFlare(ScriptApi& api)
{
    api.Class("sealed class LensFlare : Behaviour")
        .Members({
            Property<&LensFlare::GetFlare, &SetLensFlare>("flare"),
            Property<&LensFlare::GetBrightness, &LensFlare::SetBrightness>("brightness"),
            Property<&LensFlare::GetColor, &LensFlare::SetColor>("color"),
        });
}

const BindingGroup kGroup(BindLight);
const BindingGroup kLensFlareGroup(BindLensFlare);

} // namespace
} // namespace Vorna
