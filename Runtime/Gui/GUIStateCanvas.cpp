/*
 * Answers a style's questions from the shared GUI state and passes its drawing on to the clipped
 * drawing functions, holding no data of its own, so any change to that state shows in the next
 * call.
 */
#include "Runtime/Gui/GUIStateCanvas.h"

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Gui/GUIClip.h"
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"

namespace Vorna {

ColorRGBA GUIStateCanvas::GetColor() const
{
    return GetGUIState().color;
}

ColorRGBA GUIStateCanvas::GetBackgroundColor() const
{
    return GetGUIState().backgroundColor;
}

ColorRGBA GUIStateCanvas::GetContentColor() const
{
    return GetGUIState().contentColor;
}

bool GUIStateCanvas::IsEnabled() const
{
    return GetGUIState().enabled;
}

Rectf GUIStateCanvas::GetClipRect() const
{
    return GetGUIState().clipRect;
}

void GUIStateCanvas::SetClipRect(const Rectf& rect)
{
    SetGUIClipRect(rect);
}

Font* GUIStateCanvas::GetDefaultFont() const
{
    // The state holds an instance id, so the font is looked up at each call.
    return PPtr<Font>(GetGUIState().defaultFontID).Get();
}

void GUIStateCanvas::DrawTextureClipped(Texture& texture, const Rectf& screenRect, const RectOffset& borders,
                                        const ColorRGBA& color)
{
    DrawGUITextureClipped(color, screenRect, &texture, static_cast<float>(borders.left),
                          static_cast<float>(borders.right), static_cast<float>(borders.top),
                          static_cast<float>(borders.bottom));
}

void GUIStateCanvas::DrawWhiteRect(const Rectf& screenRect, const ColorRGBA& color)
{
    // Without the white texture nothing is drawn. The zero borders leave no edge to keep
    // unstretched.
    if (Texture2D* white = GetWhiteTexture())
        DrawGUITextureClipped(color, screenRect, white, 0, 0, 0, 0);
}

Material* GUIStateCanvas::GetTextMaterial()
{
    return &GetGUIClipTextMaterial();
}

GUIStateCanvas& GetGUICanvas()
{
    // Built at the first call and kept until the program ends.
    static GUIStateCanvas canvas;
    return canvas;
}

void SetDefaultGUIFont(Font* font)
{
    if (!font)
        font =
            dynamic_pptr_cast<Font*>(GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial Rounded Bold.ttf"));
    // Storing the id and not the pointer means a font destroyed later leaves no dangling pointer
    // here.
    GetGUIState().defaultFontID = font ? font->GetInstanceID() : 0;
}

} // namespace Vorna
