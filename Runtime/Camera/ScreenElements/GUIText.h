#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ScreenElements/GUIElement.h"

#include <utility>

namespace Vorna {

class Font;
class Material;
class TextMeshGenerator;

/// A text on the screen. Pixel-correct text sits in whole pixels at its font's own size where its transform points in
/// viewport units; other text is scaled by the transform. Without a font or material of its own it draws with the
/// font's, and then with the default font's.
class GUIText final : public GUIElement {
    VORNA_CLASS(GUIText, GUIElement)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string_view text) { m_Text = text; }
    /// The font set, or the default font.
    Font* GetFont() const;
    void SetFont(PPtr<Font> font);
    /// Both null, with a log line, when the default font or its material is missing.
    std::pair<Font*, Material*> GetFontAndMaterial() const;
    void SetMaterial(PPtr<Material> material);
    /// The element's own copy of the material it draws with, made at the first request.
    Material* GetInstantiatedMaterial();

    int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(int16_t alignment);
    int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(int16_t anchor);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect);
    Vector2f GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(Vector2f offset);

    void RenderGUIElement(const ShaderReplacement& replacement) override;
    /// A pixel-correct text ignores the camera; other text uses it only to turn the pixel offset into viewport units.
    Rectf GetScreenRect(const Camera* camera) const override;

private:
    void SetUpGenerator(TextMeshGenerator& generator, Font& font) const;

    std::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1;
    float m_TabSize = 4;
    bool m_PixelCorrect = true;
    Vector2f m_PixelOffset;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};

} // namespace Vorna
