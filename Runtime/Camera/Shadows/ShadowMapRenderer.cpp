/*
 * Renders the shadow map of one light, from collecting its casters to the matrices with which
 * receivers look it up. The casters are gathered first, and a texture is borrowed only if there
 * are some. Then a cone is drawn in one view, a cube in one view for each face, and a directional
 * light in one tile for each cascade. The map comes back without a texture when nothing casts or
 * no memory can be had.
 */
#include "Runtime/Camera/Shadows/ShadowMapRenderer.h"

#include "Runtime/Camera/CubemapFaceView.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowMapSize.h"
#include "Runtime/Camera/TerrainCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/RenderState.h"

namespace Vorna {

namespace {

// Texels that no caster covers keep this value, the greatest depth.
constexpr ColorRGBA kFarthest{1, 1, 1, 1};
constexpr Matrix4x4f kZeroMatrix{{}};

// As shares of the light's range.
constexpr float kConeNearClip = 0.04f;
constexpr float kCubeNearClip = 0.01f;
// A little beyond the range, so that casters at its very edge are not clipped: a range of 10 is
// drawn up to 10.1.
constexpr float kCubeFarClip = 1.01f;

// In world units, as a cap on the share above: a range of 10 would give 0.1 and gets 0.01, while a
// range of 0.5 keeps its 0.005.
constexpr float kFarthestCubeNearClip = 0.01f;

/// From clip space to that part of a texture, and to depths from 0 to 1.
Matrix4x4f GetClipToTexture(const Rectf& part)
{
    // The scale acts on a point before the translation. For the part {0.5, 0, 0.5, 0.5}, clip x
    // from -1 to 1 becomes 0.5 to 1, and clip y becomes 0 to 0.5.
    return Matrix4x4f()
        .SetTranslate({part.x + part.width / 2, part.y + part.height / 2, 0.5f})
        .Scale({part.width / 2, part.height / 2, 0.5f});
}

Rectf AsShareOf(const DeviceRect& texels, const RenderTexture& texture)
{
    const auto share = [](int32_t part, int32_t whole) { return static_cast<float>(part) / static_cast<float>(whole); };
    const int32_t width = texture.GetDataWidth(), height = texture.GetDataHeight();
    return {share(texels.x, width), share(texels.y, height), share(texels.width, width), share(texels.height, height)};
}

/// Makes a map of depths the target, and clears it. OpenGL draws those into a depth texture, without any colour; other
/// devices store them as colours.
class ScopedDepthTarget {
public:
    explicit ScopedDepthTarget(RenderTexture& texture)
    {
        RenderTexture::SetActive(&texture);
        ClearRenderTarget(m_IsColorless ? ClearBuffers::Depth : ClearBuffers::ColorAndDepth, kFarthest);
        if (m_IsColorless) {
            // The device's mask holds for now; the pass state bit is cleared as well, so that the
            // casters' passes do not turn colour back on.
            ClearPassStateMaskBits(ShadeLang::PassStateMask::ColorMask);
            GetGfxDevice().SetColorWriteMask(ColorWriteMask::None);
        }
    }

    ~ScopedDepthTarget()
    {
        if (m_IsColorless)
            SetPassStateMaskBits(ShadeLang::PassStateMask::ColorMask);
    }

    ScopedDepthTarget(const ScopedDepthTarget&) = delete;
    ScopedDepthTarget& operator=(const ScopedDepthTarget&) = delete;

private:
    // Initialised before the constructor's body, which already reads it, and kept so that the
    // destructor takes the same branch.
    bool m_IsColorless = GetGfxDevice().GetRenderer() == RendererKind::OpenGL;
};

/// The casters that terrains add for one light, which leave the camera's one-frame renderers with the shadow map.
class ScopedTerrainCasters {
public:
    ScopedTerrainCasters(const ShadowLight& light, const ShadowCameraData& camera)
        : m_Renderers(camera.intermediateRenderers), m_OwnCount(m_Renderers ? m_Renderers->size() : 0)
    {
        CullAllTerrainsShadowCaster(light.instanceID);
    }
    ~ScopedTerrainCasters()
    {
        // Cuts the list back to its old length: with 12 renderers before and 15 now, those from
        // index 12 on are cleared.
        if (m_Renderers && m_Renderers->size() > m_OwnCount)
            ClearIntermediateRenderers(*m_Renderers, m_OwnCount);
    }

    ScopedTerrainCasters(const ScopedTerrainCasters&) = delete;
    ScopedTerrainCasters& operator=(const ScopedTerrainCasters&) = delete;

private:
    // Has to stay declared before the count, whose initialiser reads it.
    IntermediateRenderers* m_Renderers;
    size_t m_OwnCount;
};

} // namespace

ShadowMap ShadowMapRenderer::RenderShadowMap(const ShadowLight& light, const ShadowCameraData& camera,
                                             const MinMaxAABB& receiverBounds, int32_t cascadeCount)
{
    ShadowMap map{.cascades = CalculateCascadeSplits(camera.nearClip, camera.shadowDistance, cascadeCount),
                  .isSoft = light.isSoft};
    // Views that are not drawn keep a zero matrix, which takes every point to zero.
    map.worldToShadow.fill(kZeroMatrix);

    // Comes before the collecting, which walks the list that terrains add to. Its destructor runs
    // after the casters are released, so no slot is still held for a renderer that it clears.
    const ScopedTerrainCasters terrainCasters(light, camera);
    m_Casters.Collect(light, camera);
    if (!m_Casters.IsEmpty())
        map.texture = BorrowTexture(light, camera, map.cascades);

    if (map.texture) {
        static const FastPropertyName kLightPositionRange("_LightPositionRange");
        // The fourth component is the reciprocal of the range, 0.05 for a range of 20.
        ShadeLang::GetGlobalProperties()->SetVector(kLightPositionRange, {light.GetPosition(), 1 / light.range});
        SetShadowKeywords(light.type, false, light.isSoft);
        switch (light.type) {
        case LightType::Spot: RenderCone(map, light, camera); break;
        case LightType::Directional: RenderCascades(map, light, camera, receiverBounds); break;
        case LightType::Point: RenderCube(map, light, camera); break;
        }
        ShadeLang::ClearCurrentLightmap();
    }
    m_Casters.Release();
    return map;
}

ScopedTempBuffer ShadowMapRenderer::BorrowTexture(const ShadowLight& light, const ShadowCameraData& camera,
                                                  const ShadowCascades& cascades)
{
    // The side of the whole map, not of a cascade. At 2048, two cascades lie side by side in a map
    // 1024 high, while one or four need the full 2048.
    const int32_t size = GetShadowMapSize(light, CalculateLightScreenSize(light, camera, m_Clipper));
    const bool isCube = light.type == LightType::Point;
    const std::optional<TempBufferDescription> description = FitIntoVideoMemory({
        .width = size,
        .height = size / cascades.GetColumns() * cascades.GetRows(),
        .depthFormat = DepthBufferFormat::Depth16,
        .colorFormat = isCube ? RenderTextureFormat::ARGB32 : RenderTextureFormat::Depth,
        .isCubemap = isCube,
        .isPowerOfTwo = true,
    });
    return description ? ScopedTempBuffer(*description) : ScopedTempBuffer();
}

void ShadowMapRenderer::RenderCone(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera) const
{
    // Near and far keep a ratio of 1 to 25 whatever the range, which bounds the loss of precision
    // in a 16-bit depth buffer.
    ShadowView cone{.view = light.GetView(), .nearClip = kConeNearClip * light.range, .farClip = light.range};
    cone.projection.SetPerspectiveCotan(light.spotCotangent, cone.nearClip, cone.farClip);
    map.worldToShadow[0] = GetClipToTexture({0, 0, 1, 1}) * cone.GetWorldToClip();

    const ScopedDepthTarget target(*map.texture.Get());
    m_Casters.Render(cone, light, camera.cameraPosition);
}

void ShadowMapRenderer::RenderCube(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera) const
{
    ShadowView face{.nearClip = Min(kCubeNearClip * light.range, kFarthestCubeNearClip),
                    .farClip = kCubeFarClip * light.range};
    face.projection.SetPerspective(kCubemapFaceFieldOfView, 1, face.nearClip, face.farClip);
    if (GetGfxDevice().HasHalfTexelOffset()) {
        // Receivers make up for the offset in a flat map, but cannot in a lookup by direction.
        const float halfTexel = 1 / static_cast<float>(map.texture.Get()->GetDataWidth());
        // Clip space is 2 wide, so half a texel is 1 / width. Multiplied from the left, the shift
        // grows with w and is therefore the same at every depth after the division.
        face.projection = Matrix4x4f().SetTranslate({-halfTexel, -halfTexel, 0}) * face.projection;
    }

    // Casters may run scripts, so the texture is checked again before each face. No matrix is
    // stored, as receivers look up a cube by direction.
    for (int32_t i = 0; i < kCubemapFaceCount && map.texture; ++i) {
        RenderTexture::SetActive(map.texture.Get(), CubemapFace{i});
        ClearRenderTarget(ClearBuffers::ColorAndDepth, kFarthest);
        face.view = GetCubemapFaceView(i, light.GetPosition());
        m_Casters.Render(face, light, camera.cameraPosition);
    }
}

void ShadowMapRenderer::RenderCascades(ShadowMap& map, const ShadowLight& light, const ShadowCameraData& camera,
                                       const MinMaxAABB& receiverBounds)
{
    // Clears the whole map once; the cascades then differ only in their viewport.
    const ScopedDepthTarget target(*map.texture.Get());
    for (int32_t i = 0; i < map.cascades.count && map.texture; ++i) {
        const RenderTexture& texture = *map.texture.Get();
        const DeviceRect viewport = map.cascades.GetViewport(i, texture.GetDataWidth(), texture.GetDataHeight());
        const std::optional<ShadowView> cascade = FitShadowCascade(map.cascades.GetSlice(i, camera), viewport, light,
                                                                   {m_Casters.GetBounds(), receiverBounds}, m_Clipper);
        if (!cascade)
            continue;

        // Leads straight into the cascade's own tile. The last of four in a map of 2048 starts at
        // texel 1024 both ways, which makes its part {0.5, 0.5, 0.5, 0.5}.
        map.worldToShadow[i] = GetClipToTexture(AsShareOf(viewport, texture)) * cascade->GetWorldToClip();
        GetGfxDevice().SetViewport(viewport);
        m_Casters.Render(*cascade, light, camera.cameraPosition);
    }
}

} // namespace Vorna
