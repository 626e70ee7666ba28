#pragma once

#include "Runtime/Gui/GUIStyle.h"

namespace Vorna {

/// What a style draws with: the GUI's colours, enabled flag, clip rectangle and default font of the moment, and the
/// clipped drawing of textures and text. Main thread only.
class GUIStateCanvas final : public GUICanvas {
public:
    ColorRGBA GetColor() const override;
    ColorRGBA GetBackgroundColor() const override;
    ColorRGBA GetContentColor() const override;
    bool IsEnabled() const override;
    Rectf GetClipRect() const override;
    void SetClipRect(const Rectf& rect) override;
    Font* GetDefaultFont() const override;
    void DrawTextureClipped(Texture& texture, const Rectf& screenRect, const RectOffset& borders,
                            const ColorRGBA& color) override;
    void DrawWhiteRect(const Rectf& screenRect, const ColorRGBA& color) override;
    Material* GetTextMaterial() override;
};

/// The one canvas of the GUI.
GUIStateCanvas& GetGUICanvas();

/// Null selects the built-in font, which is 0 when it cannot be found.
void SetDefaultGUIFont(Font* font);

} // namespace Vorna
