/*
 * Draws a texture over a screen rectangle at once, and provides the default GUI material and the
 * texture binding that GUITexture uses too. DrawGUITexture writes a nine-slice with y pointing
 * down, binds the texture to the material and runs the material's passes over the chunk. Where the
 * sides are no powers of two, the binding shrinks the texture scale to the part of the padded copy
 * that holds the image.
 */
#include "Runtime/Camera/ScreenElements/ScreenTexture.h"

#include "Runtime/Camera/HiddenMaterial.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

// DOUBLE makes a vertex colour of 0.5 neutral, as 0.5 * 2 = 1, for alpha as well. Depth is neither
// tested nor written, so the order of drawing alone decides what ends up on top.
constinit HiddenMaterial gMaterial(R"(Shader "__GUI_TEXTURE_SHADER" {
    Properties { _MainTex ("Texture", any) = "" {} }
    SubShader {
        Tags { "RenderType" = "Overlay" }
        Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
        Pass { SetTexture [_MainTex] { combine primary * texture DOUBLE, primary * texture DOUBLE } }
    }
    Fallback Off
})");

/// Of one side of the padded copy.
float GetCoveredShare(int32_t dataSide, int32_t deviceSide, int32_t mipLimit)
{
    // Both sides are shifted to the largest level in use before dividing, as halving rounds down:
    // 100 of 128 covers 0.78125, but three levels down it is 12 of 16, or 0.75. The clamp keeps
    // the shift valid for 32 bits.
    const int32_t shift = std::clamp(mipLimit, 0, 31);
    const int32_t padded = deviceSide >> shift;
    return padded < 1 ? 1 : static_cast<float>(dataSide >> shift) / static_cast<float>(padded);
}

} // namespace

Material& GetGUITextureMaterial()
{
    return gMaterial.Get();
}

int32_t GetMipLimit(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void BindUnscaledTexture(ShadeLang::PropertySheet& sheet, Texture& texture)
{
    static const FastPropertyName kMainTex("_MainTex");

    ShadeLang::TexEnv& env = sheet.SetTexture(kMainTex, &texture);
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    // Other textures keep the binding that SetTexture has just made.
    if (texture.GetDimension() != TextureDimension::Tex2D || AreSidesPowersOfTwo(width, height))
        return;

    const int32_t mipLimit = GetMipLimit(texture);
    const Vector2f uvScale = texture.GetUVScale();
    env.SetTextureAndScale(texture.GetUnscaledTextureID(),
                           {uvScale.x * GetCoveredShare(width, texture.GetGLWidth(), mipLimit),
                            uvScale.y * GetCoveredShare(height, texture.GetGLHeight(), mipLimit)});
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const TextureBorders& borders,
                    ColorRGBA32 color, Material* material)
{
    if (!texture)
        return LogError("DrawGUITexture: texture is null");
    if (!material)
        material = &GetGUITextureMaterial();

    const NineSlice slice{.screenRect = screenRect,
                          .yAxis = YAxis::Down,
                          .sourceRect = sourceRect,
                          .borders = borders,
                          .textureWidth = texture->GetDataWidth(),
                          .textureHeight = texture->GetDataHeight(),
                          .color = color};
    // Without room for the grid, the material is left untouched.
    if (!slice.WriteChunk())
        return;

    // This writes into the material's own properties, so a material passed in still has this
    // texture after the call.
    BindUnscaledTexture(material->GetProperties(), *texture);
    GetGfxDevice().SetGlobalPolygonOffset({});
    GetOwnPasses(*material).ForEachPass(DrawChunkWithCurrentPass);
}

} // namespace Vorna
