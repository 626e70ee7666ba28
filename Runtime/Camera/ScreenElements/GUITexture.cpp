/*
 * Draws a texture as a nine-slice rectangle in the pixels of the current camera. RenderGUIElement
 * brings the property sheet up to date, loads a pixel projection and hands a NineSlice to Draw,
 * which writes the grid once and draws it for each pass. The sheet is kept between frames and
 * rebound only when its key changes. The slice takes the texture's size from that key, so
 * UpdateSheet has to run first.
 */
#include "Runtime/Camera/ScreenElements/GUITexture.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenElements/ScreenTexture.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {

template <class Visitor> void GUITexture::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", MetaFlags::Simple);
    transfer.Transfer(m_Color, "m_Color", MetaFlags::Simple);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_Borders.left, "m_LeftBorder");
    transfer.Transfer(m_Borders.right, "m_RightBorder");
    transfer.Transfer(m_Borders.top, "m_TopBorder");
    transfer.Transfer(m_Borders.bottom, "m_BottomBorder");
}

VORNA_REGISTER_CLASS(GUITexture);

void GUITexture::Reset()
{
    m_Borders = {};
    m_Texture = nullptr;
    m_Color = kNeutralColor;
    m_PixelInset = {};
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    SetDirty();
}

void GUITexture::SetPixelInset(const Rectf& inset)
{
    m_PixelInset = inset;
    SetDirty();
}

// Scale gives a size relative to the view, and the inset then moves each edge by pixels. In a view
// 800 wide, a position of 0.5 and a scale of 0.25 span 300 to 500; an inset with x = 10 and width
// = -20 makes that 310 to 490. With a scale of 0 the inset's width alone is the size in pixels.
Rectf GUITexture::GetScreenRect(const Camera* camera) const
{
    const Transform* transform = QueryComponent<Transform>();
    if (!transform)
        return {};

    const Rectf view = camera ? camera->GetPixelRect() : GetRenderManager().GetWindowRect();
    const Vector3f center = transform->GetPosition();
    const Vector3f extent = transform->GetWorldScaleLossy() * 0.5f;
    const float left = (center.x - extent.x) * view.width + m_PixelInset.x;
    const float right = (center.x + extent.x) * view.width + m_PixelInset.GetXMax();
    const float bottom = (center.y - extent.y) * view.height + m_PixelInset.y;
    const float top = (center.y + extent.y) * view.height + m_PixelInset.GetYMax();
    return {left, bottom, right - left, top - bottom};
}

void GUITexture::UpdateSheet(Texture& texture)
{
    // The mip limit belongs to the key because the texture scale that gets bound can depend on it,
    // even while the texture stays the same.
    const SheetKey key{texture.GetInstanceID(), texture.GetDataWidth(), texture.GetDataHeight(), GetMipLimit(texture)};
    if (std::exchange(m_SheetKey, key) == key)
        return;
    // The copy is made once for each element, so elements with different textures do not overwrite
    // each other's binding in the shared material.
    if (!m_Sheet)
        m_Sheet = GetGUITextureMaterial().GetShader()->GetPropertiesCopy();
    BindUnscaledTexture(*m_Sheet, texture);
}

void GUITexture::RenderGUIElement(const ShaderReplacement& replacement)
{
    Texture* texture = m_Texture;
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!texture || !camera)
        return;

    UpdateSheet(*texture);
    const Rectf view = camera->GetPixelRect();
    GfxDevice& device = GetGfxDevice();
    device.PushMatrices();
    LoadPixelMatrix({0, 0, view.width, view.height}, true, false);
    Draw({.screenRect = GetScreenRect(camera),
          .borders = m_Borders,
          .textureWidth = m_SheetKey.width,
          .textureHeight = m_SheetKey.height,
          .color = ColorRGBA32(m_Color)},
         replacement);
    device.PopMatrices();
}

void GUITexture::Draw(const NineSlice& slice, const ShaderReplacement& replacement) const
{
    VORNA_PROFILE("GUITexture.Render", Render);
    Material& material = GetGUITextureMaterial();
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material.GetShader(), replacement.shader, replacement.tag);
    // The shader is tested first, so no chunk is written when there is nothing to draw it with.
    if (!shader || !slice.WriteChunk())
        return;

    GetGfxDevice().SetGlobalPolygonOffset({});
    // This second reference keeps the sheet alive until the end of the function, even if the
    // element drops its own during a pass.
    const std::shared_ptr<const ShadeLang::PropertySheet> sheet = m_Sheet;
    const MaterialPasses passes{&material, shader, subShaderIndex};
    for (int32_t pass = 0; passes.FindPass(pass); ++pass) {
        // A pass that cannot be set is skipped, and the following ones are still tried.
        if (shader->SetPass(subShaderIndex, pass, sheet.get()))
            DrawChunkWithCurrentPass();
    }
    // The shader may outlive the sheet.
    if (passes.shader.GetIfResolved())
        shader->GetParsedShader().SetCurrentSheet(nullptr);
}

} // namespace Vorna
