/*
 * Clips GUI drawing by multiplying alpha with a small texture that is opaque inside and
 * transparent at its border. The clip rectangle becomes a matrix that turns vertex positions into
 * coordinates of this texture, and both are global shader properties read by the image and text
 * materials. Asking for either material also makes sure that the clip texture exists. The GUI's
 * own transform is put into the projection, which keeps it out of the positions used for clipping.
 */
#include "Runtime/Gui/GUIClip.h"

#include "Runtime/Camera/HiddenMaterial.h"
#include "Runtime/Camera/ScreenElements/ScreenTexture.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/TexEnv.h"

namespace Vorna {
namespace {

constexpr int32_t kClipTextureSize = 16;
/// The corners of the clip rectangle map to the first and the last inner texel's outer edge.
constexpr float kClipInset = 1.0f / kClipTextureSize;
// The 14 inner texels out of 16 cover 1 - 2/16 = 0.875 of the texture.
constexpr float kClipSpan = 1 - 2 * kClipInset;

// The first subshader multiplies tint, image and clip alpha in one pass with two textures. The
// second does it with one texture at a time: it writes the image's alpha to the target, multiplies
// that by the clip alpha, then blends the colour by the result. An alpha of 0.5 stays 0.5 inside
// the rectangle and becomes 0 outside. That path overwrites the target's alpha, and its passes
// must keep their order.
constinit HiddenMaterial gImageMaterial(R"(Shader "__GUI_SHADER_TEXTURECLIP" {
    Properties { _MainTex ("Texture", Any) = "white" {} }
    SubShader {
        Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
        Pass {
            SetTexture [_MainTex] { combine primary * texture }
            SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha }
        }
    }
    SubShader {
        Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
        Pass { ColorMask A SetTexture [_MainTex] { combine primary * texture } }
        Pass { ColorMask A Blend DstAlpha Zero SetTexture [_GUIClipTexture] { combine texture, texture alpha } }
        Pass { ColorMask RGB Blend DstAlpha OneMinusDstAlpha SetTexture [_MainTex] { combine primary * texture } }
    }
})");

// Unlike the image material, the first subshader takes its colour from _Color and just the alpha
// from the font texture, so the glyph texture's own colour has no effect.
constinit HiddenMaterial gTextMaterial(R"(Shader "__GUI_SHADER_TEXTURECLIP_TEXT" {
    Properties { _MainTex ("Texture", 2D) = "white" {} }
    SubShader {
        Lighting Off Blend SrcAlpha OneMinusSrcAlpha Cull Off ZWrite Off Fog { Mode Off } ZTest Always
        Pass {
            SetTexture [_MainTex] { ConstantColor [_Color] combine constant, constant * texture alpha }
            SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha }
        }
    }
    SubShader {
        Lighting Off Cull Off ZWrite Off Fog { Mode Off } ZTest Always
        Pass {
            ColorMask A
            SetTexture [_MainTex] { ConstantColor [_Color] combine constant * texture alpha, constant * texture alpha }
        }
        Pass { ColorMask A Blend DstAlpha Zero SetTexture [_GUIClipTexture] { combine previous, previous * texture alpha } }
        Pass {
            ColorMask RGB Blend DstAlpha OneMinusDstAlpha
            SetTexture [_MainTex] { ConstantColor [_Color] combine constant * texture alpha }
        }
    }
})");

constinit PPtr<Texture2D> gClipTexture;

FastPropertyName GetClipTextureName()
{
    // A local static is built at the first call and kept, so the name is not constructed during
    // static initialization.
    static const FastPropertyName kName("_GUIClipTexture");
    return kName;
}

FastPropertyName GetClipMatrixName()
{
    static const FastPropertyName kName("_GUIClipTextureMatrix");
    return kName;
}

} // namespace

void InitializeGUIClipTexture()
{
    // Returning here also skips the binding below, which was done when the texture was made.
    if (gClipTexture.GetIfLoaded())
        return;
    Texture2D* texture = CreateBuiltinTexture(
        kClipTextureSize, kClipTextureSize, TextureFormat::Alpha8, [](const GeneratedTexel& texel) {
            // Gives a ring of zero alpha one texel wide around 14x14 opaque texels.
            const bool isBorder =
                texel.x == 0 || texel.y == 0 || texel.x == kClipTextureSize - 1 || texel.y == kClipTextureSize - 1;
            texel.bytes[0] = isBorder ? 0 : 255;
        });
    // Point filtering keeps the clip edge sharp, as bilinear would fade it across a texel. Clamp
    // makes positions far outside stay on the transparent border, where Repeat would show the GUI
    // again at intervals.
    texture->SetFilterMode(TextureFilterMode::Point);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    gClipTexture = texture;

    ShadeLang::TexEnv& env = ShadeLang::GetGlobalProperties()->SetTexture(GetClipTextureName(), texture);
    env.ResetMatrix();
    // Ties the texture's matrix to the global property, so SetGUIClipRect can move the clip area
    // without touching the texture environment.
    env.SetMatrixName(GetClipMatrixName());
    // Coordinates are generated from eye-space positions, so the GUI's vertices need no second set
    // of texture coordinates.
    env.SetTexGen(TexGenMode::EyeLinear);
}

Matrix4x4f CalculateGUIClipMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // Makes the third coordinate a constant 1 for points with w = 1, whatever their depth.
    matrix(2, 2) = 0;
    matrix(2, 3) = 1;
    // A rectangle without area would scale by infinity, and at a zero corner give NaN, which the texture cannot read:
    // every point goes to the transparent border instead.
    if (rect.width == 0 || rect.height == 0) {
        // The offsets are still zero from the identity, so every point lands on coordinate (0, 0),
        // in the corner of the border.
        matrix(0, 0) = 0;
        matrix(1, 1) = 0;
        return matrix;
    }
    // Scale first, as the offsets use it. For x = 100 and width = 200 the scale is 0.875 / 200 =
    // 0.004375 and the offset 0.0625 - 0.4375 = -0.375. The left edge at 100 then maps to 0.0625
    // and the right edge at 300 to 0.9375, the two limits of the opaque part.
    matrix(0, 0) = kClipSpan / rect.width;
    matrix(1, 1) = kClipSpan / rect.height;
    matrix(0, 3) = kClipInset - rect.x * matrix(0, 0);
    matrix(1, 3) = kClipInset - rect.y * matrix(1, 1);
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    // The rectangle is kept in the GUI state as well as in the shader matrix, so a change made
    // elsewhere to one would leave the two apart.
    GetGUIState().clipRect = rect;
    ShadeLang::GetGlobalProperties()->SetMatrix(GetClipMatrixName(), CalculateGUIClipMatrix(rect));
}

Material& GetGUIClipImageMaterial()
{
    Material& material = gImageMaterial.Get();
    InitializeGUIClipTexture();
    return material;
}

Material& GetGUIClipTextMaterial()
{
    Material& material = gTextMaterial.Get();
    InitializeGUIClipTexture();
    return material;
}

void DrawGUITextureClipped(const ColorRGBA& color, const Rectf& screenRect, Texture* texture, float left, float right,
                           float top, float bottom)
{
    Material& material = GetGUIClipImageMaterial();
    // The casts cut off fractions, so a border of 3.9 counts as 3 pixels.
    const TextureBorders borders{static_cast<int32_t>(left), static_cast<int32_t>(right), static_cast<int32_t>(top),
                                 static_cast<int32_t>(bottom)};
    DrawGUITexture(screenRect, texture, borders, ColorRGBA32(color), &material);
}

void LoadGUIPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix)
{
    // The half-texel shift belongs to the screen, so it goes on the projection before the GUI's own matrix; with rows
    // counted downwards, as the GUI counts them, its vertical sign turns.
    Matrix4x4f projection = Matrix4x4f().SetOrtho(left, right, bottom, top, -1, 100);
    ApplyHalfTexelOffset(bottom > top, projection);
    // Vertices pass through the GUI's matrix first and the orthographic projection second. Since
    // the matrix is not in the world transform, the eye-space positions that feed the clip texture
    // do not contain it, and the clip rectangle is measured in coordinates before the matrix.
    projection *= matrix;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    device.LoadIdentityWorld();
}

} // namespace Vorna
