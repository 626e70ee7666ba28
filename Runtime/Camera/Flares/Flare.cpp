/*
 * Stores a flare's elements and texture settings, and computes which part of the texture an image
 * takes. GetFlareImageRect depends on its arguments alone, while GetTexelInset caches its result
 * in m_TexelInset, which goes back to unknown whenever the texture is set, loaded or reset. Passed
 * as the inset, half a texel keeps bilinear filtering from reaching into the neighbouring image.
 */
#include "Runtime/Camera/Flares/Flare.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture.h"

namespace Vorna {

template <class Visitor> void FlareElement::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", MetaFlags::Simple);
    transfer.Transfer(m_Position, "m_Position", MetaFlags::Simple);
    transfer.Transfer(m_Size, "m_Size", MetaFlags::Simple);
    transfer.Transfer(m_Color, "m_Color", MetaFlags::Simple);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

template <class Visitor> void Flare::Transfer(Visitor& transfer)
{
    transfer.SetVersion(1);
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", MetaFlags::Simple);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", MetaFlags::Simple);
    transfer.Transfer(m_Elements, "m_Elements", MetaFlags::Simple);
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

VORNA_REGISTER_CLASS(Flare);

FlareImageRect GetFlareImageRect(int32_t layout, uint32_t index, Vector2f inset)
{
    // In wide integers, so that any stored layout and index give some rectangle.
    const int64_t i = index;
    FlareImageRect rect;
    bool insetsLowerLeft = true;
    if (layout == static_cast<int32_t>(FlareTextureLayout::LargeAndFourSmall)) {
        if (i == 0) {
            rect = {{0, 0}, {1, 0.5f}};
        } else {
            // Small images fill the upper half in two columns, row by row: index 4 gives c 1 and r
            // 1, so (0.5, 0.75) to (1, 1) before the inset.
            const float c = static_cast<float>((i - 1) & 1), r = static_cast<float>((i - 1) >> 1);
            rect = {{0.5f * c, 0.5f + 0.25f * r}, {0.5f * c + 0.5f, 0.75f + 0.25f * r}};
        }
    } else if (layout == static_cast<int32_t>(FlareTextureLayout::LargeTwoMediumAndEightSmall)) {
        // The large and medium images reach to the texture's lower and left edges.
        insetsLowerLeft = i > 2;
        if (i == 0) {
            rect = {{0, 0}, {1, 0.5f}};
        } else if (i == 1) {
            rect = {{0, 0.5f}, {0.5f, 0.75f}};
        } else if (i == 2) {
            rect = {{0, 0.75f}, {0.5f, 1}};
        } else {
            // Eight small images fill the upper right quarter: index 10 gives c 1 and r 3, so
            // (0.75, 0.875) to (1, 1).
            const float c = static_cast<float>((i - 3) & 1), r = static_cast<float>((i - 3) >> 1);
            rect = {{0.5f + 0.25f * c, 0.5f + 0.125f * r}, {0.75f + 0.25f * c, 0.625f + 0.125f * r}};
        }
    } else {
        // Only layout 1 would make g zero, and it was handled above. Layout 4 with index 5 gives c
        // 2 and r 1 in a grid of 3, so (2/3, 1/3) to (1, 2/3).
        const int64_t g = static_cast<int64_t>(layout) - 1;
        const float side = static_cast<float>(g);
        const float c = static_cast<float>(i % g), r = static_cast<float>(i / g);
        rect = {{c / side, r / side}, {(c + 1) / side, (r + 1) / side}};
    }
    if (insetsLowerLeft)
        rect.min += inset;
    rect.max -= inset;
    return rect;
}

void Flare::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    m_TexelInset = kInsetUnknown;
}

void Flare::Reset()
{
    m_Elements = {FlareElement{}};
    m_FlareTexture = nullptr;
    m_TextureLayout = 0;
    m_UseFog = true;
    m_TexelInset = kInsetUnknown;
}

void Flare::SetTexture(PPtr<Texture> texture)
{
    m_FlareTexture = texture;
    m_TexelInset = kInsetUnknown;
}

Vector2f Flare::GetTexelInset()
{
    // Texel sizes are not negative, so -1 cannot be a real inset. A missing texture caches zero,
    // which stays until the inset is made unknown again.
    if (m_TexelInset == kInsetUnknown) {
        const Texture* texture = m_FlareTexture;
        m_TexelInset = texture ? texture->GetTexelSize() * 0.5f : Vector2f{0, 0};
    }
    return m_TexelInset;
}

} // namespace Vorna
