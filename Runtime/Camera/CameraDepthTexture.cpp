/*
 * Redraws what the last cull found with a built-in replacement shader into a temporary texture,
 * and publishes that as a global shader property. The camera's mode picks a row of the table,
 * which gives shader, format, property and background. `Render` calls this before its main pass
 * and holds the returned buffer until it ends, so the texture lives as long as the materials need
 * it.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Shader.h"

// The depth of what a camera sees, as a texture for the materials of its main render.

namespace Vorna {

namespace {

struct DepthTextureKind {
    DepthTextureMode mode;
    const char* shader;
    RenderTextureFormat format;
    const char* property;
    ColorRGBA background;
};

// `None` has no row, so the search in `UpdateDepthTexture` finds nothing and an empty buffer is
// returned.
constexpr DepthTextureKind kKinds[] = {
    {DepthTextureMode::Depth,
     "Camera-DepthTexture.shader",
     RenderTextureFormat::Depth,
     "_CameraDepthTexture",
     {1, 1, 1, 1}},
    {DepthTextureMode::DepthNormals,
     "Camera-DepthNormalTexture.shader",
     RenderTextureFormat::ARGB32,
     "_CameraDepthNormalsTexture",
     {0.5f, 0.5f, 1, 1}},
};

bool SupportsDepthTextures()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return RenderTexture::IsEnabled() && caps.shaderLevel >= kShaderLevelFragmentPrograms2 &&
           caps.SupportsRenderTextureFormat(RenderTextureFormat::Depth);
}

} // namespace

ScopedTempBuffer Camera::UpdateDepthTexture()
{
    const auto kind = std::ranges::find(kKinds, GetDepthTextureMode(), &DepthTextureKind::mode);
    if (kind == std::end(kKinds) || !SupportsDepthTextures())
        return {};

    VORNA_PROFILE("UpdateDepthTexture", Render);
    ScopedTempBuffer texture({.depthFormat = DepthBufferFormat::Depth16, .colorFormat = kind->format});
    Shader* shader = GetBuiltinResource<Shader>(kind->shader);
    if (!texture || !shader || !shader->IsSupported())
        return {};
    RenderTexture::SetActive(texture.Get());

    // On OpenGL such a texture is the depth buffer itself, and has no colour.
    GfxDevice& device = GetGfxDevice();
    // `Depth` on OpenGL gives false and clears only the depth; `DepthNormals` on OpenGL, or either
    // mode elsewhere, gives true.
    const bool hasColor = kind->format != RenderTextureFormat::Depth || device.GetRenderer() != RendererKind::OpenGL;
    if (!hasColor)
        ShadeLang::ClearPassStateMaskBits(ShadeLang::PassStateMask::ColorMask);
    ClearRenderTarget(hasColor ? ClearBuffers::ColorAndDepth : ClearBuffers::Depth, kind->background);
    // Without `SetTarget` this loads matrices and shader globals but leaves the texture activated
    // above in place.
    SetupRender(RenderFlags::None);
    // The copied pointer keeps the culler alive while it draws, even if the camera is destroyed.
    // Nothing after this call touches a member.
    std::shared_ptr(m_Culler)->DrawVisibleList(
        [shader](VisibleList list) { RenderReplacementObjects(list, *shader, "RenderType"); });
    device.SetOddNegativeScale(false);
    if (!hasColor)
        ShadeLang::SetPassStateMaskBits(ShadeLang::PassStateMask::ColorMask);

    ShadeLang::GetGlobalProperties()->SetTexture(FastPropertyName(kind->property), texture.Get());
    return texture;
}

} // namespace Vorna
