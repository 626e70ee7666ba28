#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ScreenElements/GUIElement.h"
#include "Runtime/Camera/ScreenElements/NineSlice.h"

#include <memory>

namespace Vorna {

class Texture;

namespace ShadeLang {
class PropertySheet;
}

/// A texture on the screen. Its transform gives the centre and the size, to which the inset adds pixels.
class GUITexture final : public GUIElement {
    VORNA_CLASS(GUITexture, GUIElement)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    Texture* GetTexture() const;
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    /// It is doubled, so 0.5 leaves the texture as it is.
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset);
    void SetBorders(const TextureBorders& borders) { m_Borders = borders; }

    void RenderGUIElement(const ShaderReplacement& replacement) override;
    Rectf GetScreenRect(const Camera* camera) const override;

private:
    static constexpr ColorRGBA kNeutralColor{0.5f, 0.5f, 0.5f, 0.5f};

    /// What the sheet was built for.
    struct SheetKey {
        int32_t textureID = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t mipLimit = 0;

        bool operator==(const SheetKey&) const = default;
    };

    void UpdateSheet(Texture& texture);
    void Draw(const NineSlice& slice, const ShaderReplacement& replacement) const;

    TextureBorders m_Borders;
    PPtr<Texture> m_Texture;
    ColorRGBA m_Color = kNeutralColor;
    Rectf m_PixelInset;
    std::shared_ptr<ShadeLang::PropertySheet> m_Sheet; ///< Shared with the draw in progress.
    SheetKey m_SheetKey;
};

} // namespace Vorna
