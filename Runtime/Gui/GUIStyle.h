#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <string_view>

namespace Vorna {

class Font;
class Material;
class Texture;
class TextRenderingEntry;

/// Insets of a rectangle in GUI pixels, in the order the managed side stores them.
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    /// Grows `rect` by the insets.
    Rectf Add(const Rectf& rect) const;
    /// Shrinks `rect` by the insets.
    Rectf Remove(const Rectf& rect) const;
};

/// How a control looks in one interaction state. It counts as present only when its background can be found.
struct GUIStyleState {
    int32_t background = 0; ///< Instance id of a `Texture2D`; 0 for none.
    ColorRGBA textColor{0, 0, 0, 1};

    Texture* GetBackground() const;
};

/// What drawing a style needs of the GUI's state of the moment: its colours, enabled flag, clip rectangle and default
/// font, and its ways to draw a texture and text through the clip. The GUI supplies one for each call.
class GUICanvas {
public:
    virtual ~GUICanvas() = default;

    virtual ColorRGBA GetColor() const = 0;
    virtual ColorRGBA GetBackgroundColor() const = 0;
    virtual ColorRGBA GetContentColor() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual Rectf GetClipRect() const = 0;
    virtual void SetClipRect(const Rectf& rect) = 0;
    /// Null when the GUI has none; the built-in font is used then.
    virtual Font* GetDefaultFont() const = 0;

    /// Into `screenRect` with nine-slice borders, clipped.
    virtual void DrawTextureClipped(Texture& texture, const Rectf& screenRect, const RectOffset& borders,
                                    const ColorRGBA& color) = 0;
    /// The built-in white texture into `screenRect`, clipped: bars and selections.
    virtual void DrawWhiteRect(const Rectf& screenRect, const ColorRGBA& color) = 0;
    /// For text through the clip: made once, with the clip texture ready.
    virtual Material* GetTextMaterial() = 0;
};

/// The native record of a managed style: which background and text colour to draw in which state, and how image and
/// text are placed, clipped, measured and hit-tested inside a control. Coordinates are GUI pixels, origin at the top
/// left, y down. Texts are UTF-16 views that need to live only for the call.
struct GUIStyle {
    enum class ImagePosition : int32_t { ImageLeft = 0, ImageAbove = 1, ImageOnly = 2, TextOnly = 3 };

    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border;
    RectOffset margin; ///< For the managed layout alone.
    RectOffset padding;
    RectOffset overflow;
    int32_t font = 0; ///< Instance id; 0 or missing: the GUI's default font.
    int32_t alignment = 0;
    bool wordWrap = false;
    int32_t clipping = 0; ///< Anything but 0 clips the content to the padded rectangle.
    ImagePosition imagePosition = ImagePosition::ImageLeft;
    Vector2f contentOffset;
    Vector2f clipOffset;
    float fixedWidth = 0; ///< 0: not fixed.
    float fixedHeight = 0;

    struct Flags {
        bool isHover = false;
        bool isActive = false;
        bool on = false;
        bool hasKeyboardFocus = false;
    };

    void Draw(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
              const Flags& flags) const;
    void DrawWithTextSelection(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
                               const Flags& flags, int32_t firstIndex, int32_t secondIndex,
                               const ColorRGBA& cursorColor, const ColorRGBA& selectionColor) const;
    void DrawCursor(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
                    int32_t cursorIndex, const ColorRGBA& cursorColor) const;

    Vector2f GetCursorPixelPosition(const GUICanvas& canvas, const Rectf& position, std::u16string_view text,
                                    Texture* image, int32_t index) const;
    int32_t GetCursorStringIndex(const GUICanvas& canvas, const Rectf& position, std::u16string_view text,
                                 Texture* image, Vector2f point) const;
    Vector2f CalcSize(const GUICanvas& canvas, std::u16string_view text, Texture* image) const;
    float CalcHeight(const GUICanvas& canvas, std::u16string_view text, Texture* image, float width) const;
    void CalcMinMaxWidth(const GUICanvas& canvas, std::u16string_view text, Texture* image, float& minimum,
                         float& maximum) const;
    /// The font's line spacing; 0 without a usable font.
    float GetLineHeight(const GUICanvas& canvas) const;

    /// The style's font, the GUI's default or the built-in one; null, with a log line, when none can be found.
    Font* GetFont(const GUICanvas& canvas) const;
    const GUIStyleState& GetStyleState(const GUICanvas& canvas, const Flags& flags) const;
    /// Null for an empty text, or wrapped text with no room.
    TextRenderingEntry* GetTextRenderingEntry(const GUICanvas& canvas, const Rectf& rect, std::u16string_view text,
                                              Texture* image) const;

    static constexpr float kTabSize = 16;

private:
    Rectf ApplyFixedSize(Rectf rect) const;
    void DrawBackground(GUICanvas& canvas, const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(GUICanvas& canvas, const Rectf& rect, std::u16string_view text, Texture* image,
                     const GUIStyleState& state) const;
    void DrawText(GUICanvas& canvas, const Rectf& rect, TextRenderingEntry& entry, const ColorRGBA& color) const;
    void DrawTextSelection(GUICanvas& canvas, const Rectf& rect, std::u16string_view text, Texture* image,
                           int32_t first, int32_t second, const ColorRGBA& cursorColor,
                           const ColorRGBA& selectionColor) const;
};

} // namespace Vorna
