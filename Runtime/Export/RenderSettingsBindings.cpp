/*
 * Binds the scene's render settings, the quality levels and the lightmap list as static script
 * classes. Most properties go through an accessor function that finds the settings object at the
 * time of the call, so scripts hold no instance. Quality properties read from the current level's
 * record but write through QualitySettings. Lightmaps cross as whole arrays, copied in both
 * directions, so changing an element of an array already read has no effect until the script
 * assigns the array back.
 */
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

// RenderSettings, QualitySettings and LightmapSettings.

namespace Vorna {
namespace {

void BindRenderSettings(ScriptApi& api)
{
    using Settings = Through<&GetRenderSettings>;
    api.Class("static class RenderSettings")
        .Members({
            Settings::Property<&RenderSettings::GetFog, &RenderSettings::SetFog>("fog"),
            Settings::Property<&RenderSettings::GetFogColor, &RenderSettings::SetFogColor>("fogColor"),
            Settings::Property<&RenderSettings::GetFogDensity, &RenderSettings::SetFogDensity>("fogDensity"),
            Settings::Property<&RenderSettings::GetAmbientLight, &RenderSettings::SetAmbientLight>("ambientLight"),
            Settings::Property<&RenderSettings::GetHaloStrength, &RenderSettings::SetHaloStrength>("haloStrength"),
            Settings::Property<&RenderSettings::GetFlareStrength, &RenderSettings::SetFlareStrength>("flareStrength"),
            Settings::Property<&RenderSettings::GetSkyboxMaterial, &RenderSettings::SetSkyboxMaterial>("skybox"),
        });
}

void SetQualityLevel(QualitySettings& quality, int32_t level)
{
    // The second argument is true for a level set directly and false for the steps up and down.
    quality.SetCurrentIndex(level, true);
}

template <int32_t kStep> void StepQualityLevel(QualitySettings& quality)
{
    // From level 2, IncreaseLevel asks for 3 and DecreaseLevel for 1.
    quality.SetCurrentIndex(quality.GetCurrentIndex() + kStep, false);
}

// kSetting is a data member of the level's record and kSet a member function of QualitySettings;
// the two must concern the same setting, which the compiler does not check.
template <auto kSetting, auto kSet> MemberBinding CurrentLevelProperty(std::string_view name)
{
    constexpr auto get = [](QualitySettings& quality) { return quality.GetCurrent().*kSetting; };
    return Through<&GetQualitySettings>::Property<get, kSet>(name);
}

/// The fewest stands for the driver's own choice.
constexpr int32_t kFewestQueuedFrames = -1;
// Bounds are inclusive: 25 becomes 10 and -5 becomes -1, while 0 stays 0.
constexpr int32_t kMostQueuedFrames = 10;

void SetMaxQueuedFrames(GfxDevice& device, int32_t count)
{
    device.SetMaxQueuedFrames(std::clamp(count, kFewestQueuedFrames, kMostQueuedFrames));
}

void BindQualitySettings(ScriptApi& api)
{
    using Quality = Through<&GetQualitySettings>;
    // One binding serves two classes. On Light it also goes through GetQualitySettings, so it
    // concerns the current quality level and not a single light.
    const MemberBinding pixelLightCount =
        CurrentLevelProperty<&QualitySetting::pixelLightCount, &QualitySettings::SetPixelLightCount>("pixelLightCount");

    api.Class("sealed class Light : Behaviour").Members({pixelLightCount});
    // Its two texture settings are bound with Texture.
    api.Class("static class QualitySettings")
        .Members({
            Quality::Property<&QualitySettings::GetCurrentIndex, &SetQualityLevel>("QualityLevel currentLevel"),
            Quality::Method<&StepQualityLevel<1>>("IncreaseLevel()"),
            Quality::Method<&StepQualityLevel<-1>>("DecreaseLevel()"),

            pixelLightCount,
            CurrentLevelProperty<&QualitySetting::shadowCascades, &QualitySettings::SetShadowCascades>(
                "shadowCascades"),
            CurrentLevelProperty<&QualitySetting::shadowDistance, &QualitySettings::SetShadowDistance>(
                "shadowDistance"),
            CurrentLevelProperty<&QualitySetting::softVegetation, &QualitySettings::SetSoftVegetation>(
                "softVegetation"),
            Through<&GetGfxDevice>::Property<&GfxDevice::GetMaxQueuedFrames, &SetMaxQueuedFrames>("maxQueuedFrames"),
        });
}

/// The managed LightmapData.
struct ScriptLightmapData : MonoObject {
    // Read and written in place in managed memory, so its position must match the first field of
    // the managed class.
    MonoObject* lightmap;
};

using LightmapReference = Marshal<PPtr<Texture2D>>;

MonoArray* GetLightmaps()
{
    // Looked up by name, so renaming the managed class breaks this call.
    MonoClass* dataClass = GetScriptClass({ScriptType::Kind::Managed, "LightmapData"});
    // No settings object gives scripts an empty array, not null.
    const LightmapSettings* settings = GetLightmapSettings();
    // A copy, because loading a texture may run scripts.
    const std::vector<LightmapData> lightmaps = settings ? settings->GetLightmaps() : std::vector<LightmapData>();

    MonoArray* array = CreateMonoArray(lightmaps.size(), dataClass);
    auto element = GetMonoArrayElements<ScriptLightmapData*>(array).begin();
    // mono_object_new runs no constructor, so the field is filled here. The new object is stored
    // in the array first, which keeps it reachable while its texture is converted.
    for (const LightmapData& data : lightmaps) {
        *element = static_cast<ScriptLightmapData*>(mono_object_new(mono_domain_get(), dataClass));
        (*element++)->lightmap = LightmapReference::ToScript(data.m_Lightmap);
    }
    return array;
}

void SetLightmaps(MonoArray* array)
{
    if (!array)
        RaiseNullException();

    // The new list is built completely before the settings are touched: a null in the third
    // element raises an exception and leaves the old lightmaps as they were.
    std::vector<LightmapData> lightmaps;
    for (const ScriptLightmapData* element : GetMonoArrayElements<ScriptLightmapData*>(array)) {
        if (!element)
            RaiseNullException();
        lightmaps.push_back({LightmapReference::FromScript(element->lightmap)});
    }
    // With no settings object the array is still checked, but nothing is stored.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(std::move(lightmaps));
}

void BindLightmapSettings(ScriptApi& api)
{
    api.Class("static class LightmapSettings")
        .Members({StaticProperty<&GetLightmaps, &SetLightmaps>("LightmapData[] lightmaps")});
}

const BindingGroup kRenderSettingsGroup(BindRenderSettings);
const BindingGroup kQualitySettingsGroup(BindQualitySettings);
const BindingGroup kLightmapSettingsGroup(BindLightmapSettings);

} // namespace
} // namespace Vorna
