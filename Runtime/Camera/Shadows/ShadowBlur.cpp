/*
 * Blurs a shadow buffer into a second borrowed one by drawing a full-screen quad with a built-in
 * shader. That shader gets the source texture and eight sample offsets, scaled from texels to
 * texture coordinates. The input is owned here, so it is either handed back untouched or given up
 * in exchange for the result.
 */
#include "Runtime/Camera/Shadows/ShadowBlur.h"

#include "Runtime/Camera/ImageEffects/Blit.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

namespace {

constexpr float kRadiusInTexels = 4;

struct Tap {
    FastPropertyName name;
    Vector2f offset;
};

/// Null without the built-in resources.
Material* GetBlurMaterial()
{
    // Shared by all calls. It is looked up each time, so a material that was unloaded is made
    // anew, and a shader that was not found is tried again.
    static PPtr<Material> material;
    if (!material.GetIfLoaded()) {
        if (Shader* shader = GetBuiltinResource<Shader>("Shadow-ScreenBlur.shader"))
            material = Material::CreateMaterial(*shader, HideFlags::HideAndDontSave);
    }
    return material.GetIfLoaded();
}

void SetBlurProperties(ShadeLang::PropertySheet& sheet, RenderTexture& source)
{
    static const FastPropertyName kMainTex("_MainTex");
    // In units of the blur radius, within a square rather than a circle: the second one is 1.24
    // long and so reaches almost 5 texels.
    static const Tap kTaps[] = {
        {FastPropertyName("_BlurOffsets0"), {-0.957152f, -0.387798f}},
        {FastPropertyName("_BlurOffsets1"), {-0.799006f, 0.953368f}},
        {FastPropertyName("_BlurOffsets2"), {0.940856f, 0.726248f}},
        {FastPropertyName("_BlurOffsets3"), {0.59923f, -0.8810998f}},
        {FastPropertyName("_BlurOffsets4"), {-0.288248f, -0.8555254f}},
        {FastPropertyName("_BlurOffsets5"), {0.038728f, 0.890072f}},
        {FastPropertyName("_BlurOffsets6"), {0.9541f, -0.130284f}},
        {FastPropertyName("_BlurOffsets7"), {-0.455428f, 0.317178f}},
    };

    // Each axis has its own scale, to keep the blur equally wide both ways: 1920 by 1080 gives
    // 0.0021 and 0.0037.
    const float radiusX = kRadiusInTexels / static_cast<float>(source.GetDataWidth());
    const float radiusY = kRadiusInTexels / static_cast<float>(source.GetDataHeight());
    for (const auto& [name, offset] : kTaps)
        sheet.SetVector(name, {offset.x * radiusX, offset.y * radiusY, 0, 0});
    sheet.SetTexture(kMainTex, &source);
}

} // namespace

ScopedTempBuffer BlurScreenSpaceShadows(ScopedTempBuffer collected)
{
    Material* material = GetBlurMaterial();
    ScopedTempBuffer blurred(TempBufferDescription{});
    if (!material || !collected || !blurred)
        return collected;

    // Filtering would invent depths between an object and its background, which the blur goes by.
    RenderTexture& source = *collected.Get();
    const TextureFilterMode pooledFilter = source.GetSettings().m_FilterMode;
    source.SetFilterMode(TextureFilterMode::Point);
    RenderTexture::SetActive(blurred.Get());
    SetBlurProperties(material->GetProperties(), source);

    GfxDevice& device = GetGfxDevice();
    device.PushMatrices();
    LoadOrthoUnit();
    if (material->SetPass(0))
        DrawFullScreenQuad(false);
    device.PopMatrices();
    // Point sampling is for this draw only, so the buffer leaves with the filter it came with.
    source.SetFilterMode(pooledFilter);
    return blurred;
}

} // namespace Vorna
