/*
 * Measures and draws one GUI element: a background, and a text and an image aligned inside the
 * padding. The two Draw methods fix and round the rectangle, choose a state by the flags, then
 * paint background, selection and content in that order, so that the text lies on top. Drawing,
 * cursor placement, CalcSize and CalcHeight take their text layout from GetTextRenderingEntry, so
 * lines break alike for the same rectangle. Colours, the enabled flag and the clip rectangle come
 * from the canvas, and a method that narrows the clip puts the former one back.
 */
#include "Runtime/Gui/GUIStyle.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

/// How far along the free room alignment puts the content, horizontally and vertically.
constexpr Vector2f kAlignmentShares[] = {
    {0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1},
};

/// The widest a word-wrapped text asks for as its least width.
constexpr float kMinimumWrappedWidth = 32;

// The table has three rows of three, so 5 is {1, 0.5}: right edge, middle height. A number outside
// the table aligns to the top left.
Vector2f GetAlignmentShare(int32_t alignment)
{
    return alignment >= 0 && alignment < int32_t(std::size(kAlignmentShares)) ? kAlignmentShares[alignment]
                                                                              : Vector2f();
}

// Only alpha changes: 1 becomes 0.5 while the GUI is disabled.
ColorRGBA HalveAlphaIfDisabled(ColorRGBA color, const GUICanvas& canvas)
{
    if (!canvas.IsEnabled())
        color.a *= 0.5f;
    return color;
}

// No image counts as size zero, which the layout code takes to mean that there is nothing to scale
// or place.
Vector2f GetImageSize(const Texture* image)
{
    return image ? Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()))
                 : Vector2f();
}

Rectf MakeRect(float x, float y, float width, float height)
{
    return {x, y, width, height};
}

} // namespace

// Grows the rectangle outwards. {10, 10, 100, 20} with left 2, right 3, top 1 and bottom 4 becomes
// {8, 9, 105, 25}.
Rectf RectOffset::Add(const Rectf& rect) const
{
    const float newLeft = rect.x - left, newTop = rect.y - top;
    const float newRight = rect.x + rect.width + right, newBottom = rect.y + rect.height + bottom;
    return {newLeft, newTop, newRight - newLeft, newBottom - newTop};
}

// Shrinks the rectangle inwards and does not stop at zero: a width of 10 less 8 on either side
// becomes -6, so callers have to expect negative sizes.
Rectf RectOffset::Remove(const Rectf& rect) const
{
    const float newLeft = rect.x + left, newTop = rect.y + top;
    const float newRight = rect.x + rect.width - right, newBottom = rect.y + rect.height - bottom;
    return {newLeft, newTop, newRight - newLeft, newBottom - newTop};
}

// Null for id 0, and also when the id no longer leads to a 2D texture; GetStyleState then treats
// the state as absent.
Texture* GUIStyleState::GetBackground() const
{
    return background ? dynamic_instanceID_cast<Texture2D*>(background) : nullptr;
}

// The style's own font comes first, then the canvas's, then the global default. Callers still
// check the result for null.
Font* GUIStyle::GetFont(const GUICanvas& canvas) const
{
    if (Font* own = font ? dynamic_instanceID_cast<Font*>(font) : nullptr)
        return own;
    if (Font* guiDefault = canvas.GetDefaultFont())
        return guiDefault;
    return GetDefaultFont();
}

float GUIStyle::GetLineHeight(const GUICanvas& canvas) const
{
    const Font* found = GetFont(canvas);
    return found ? found->GetLineSpacing() : 0;
}

// Zero means not fixed. The position stays, so a fixed size grows or shrinks the element to the
// right and downwards.
Rectf GUIStyle::ApplyFixedSize(Rectf rect) const
{
    if (fixedWidth != 0)
        rect.width = fixedWidth;
    if (fixedHeight != 0)
        rect.height = fixedHeight;
    return rect;
}

// The tests run from weak to strong, each overriding the pick before it. A state counts only if it
// has a background, so one that sets nothing but a text colour is passed over, except for normal,
// which is the last resort.
const GUIStyleState& GUIStyle::GetStyleState(const GUICanvas& canvas, const Flags& flags) const
{
    const auto exists = [](const GUIStyleState* state) { return state && state->GetBackground(); };
    const GUIStyleState* const hoverState = flags.on ? &onHover : &hover;
    const GUIStyleState* const focusedState = flags.on ? &onFocused : &focused;
    const GUIStyleState* const activeState = flags.on ? &onActive : &active;

    const GUIStyleState* pick = nullptr;
    if (flags.isHover && exists(hoverState))
        pick = hoverState;
    // Focus beats hover. A style without a focused background shows its hover state instead, even
    // when the pointer is elsewhere.
    if (flags.hasKeyboardFocus)
        pick = exists(focusedState) ? focusedState : exists(hoverState) ? hoverState : pick;
    // A pressed element shows as active only while the pointer is over it.
    if (flags.isActive && flags.isHover && exists(activeState))
        pick = activeState;
    if (!canvas.IsEnabled())
        pick = &normal;
    // A style that is on falls back to onNormal when nothing better was found or the GUI is
    // disabled. Without a background there, the next test ends at normal.
    if (flags.on && !(exists(pick) && canvas.IsEnabled()))
        pick = &onNormal;
    if (!exists(pick))
        pick = &normal;
    return *pick;
}

void GUIStyle::Draw(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
                    const Flags& flags) const
{
    const Rectf sized = ApplyFixedSize(position);
    // The edges are rounded, not the size, so that neighbours sharing an edge still meet. From x
    // 10.4 and width 20.4 the edges are 10 and 31, a width of 21.
    const float x0 = Roundf(sized.x), y0 = Roundf(sized.y);
    const float x1 = Roundf(sized.x + sized.width), y1 = Roundf(sized.y + sized.height);
    const Rectf rect{x0, y0, x1 - x0, y1 - y0};
    const GUIStyleState& state = GetStyleState(canvas, flags);
    DrawBackground(canvas, rect, state);
    DrawContent(canvas, rect, text, image, state);
}

void GUIStyle::DrawWithTextSelection(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
                                     const Flags& flags, int32_t firstIndex, int32_t secondIndex,
                                     const ColorRGBA& cursorColor, const ColorRGBA& selectionColor) const
{
    const Rectf sized = ApplyFixedSize(position);
    // Here the size itself is rounded, so the width does not depend on the position: 20.4 gives 20
    // at any x.
    const Rectf rect{Roundf(sized.x), Roundf(sized.y), Roundf(sized.width), Roundf(sized.height)};
    const GUIStyleState& state = GetStyleState(canvas, flags);
    DrawBackground(canvas, rect, state);
    // Has to come after the background and before the content, or the selection would be hidden or
    // would cover the text.
    if (flags.hasKeyboardFocus)
        DrawTextSelection(canvas, rect, text, image, firstIndex, secondIndex, cursorColor, selectionColor);
    DrawContent(canvas, rect, text, image, state);
}

void GUIStyle::DrawBackground(GUICanvas& canvas, const Rectf& rect, const GUIStyleState& state) const
{
    Texture* texture = state.GetBackground();
    if (!texture)
        return;
    const ColorRGBA color = HalveAlphaIfDisabled(canvas.GetColor() * canvas.GetBackgroundColor(), canvas);
    // The overflow lets the background reach beyond the element without moving the content, which
    // is laid out from the rectangle itself.
    canvas.DrawTextureClipped(*texture, overflow.Add(rect), border, color);
}

// Null means there is no text to draw or measure, which every caller has to handle.
TextRenderingEntry* GUIStyle::GetTextRenderingEntry(const GUICanvas& canvas, const Rectf& rect,
                                                    std::u16string_view text, Texture* image) const
{
    if (text.empty())
        return nullptr;
    Font* textFont = GetFont(canvas);
    // A wrap width of 0 stands for no wrapping.
    if (!wordWrap)
        return TextRendering::GetEntry(text, textFont, alignment, 0, kTabSize);

    const Rectf content = padding.Remove(rect);
    if (imagePosition == ImagePosition::ImageOnly)
        return nullptr;
    float wrapWidth = content.width;
    const Vector2f imageSize = GetImageSize(image);
    // An image on the left takes its share of the line. In a content box of 100 by 20, a 40 by 40
    // image is scaled by 0.5 to 20, leaving 80 for the text. The size tests also keep the
    // divisions from a zero.
    if (imagePosition == ImagePosition::ImageLeft && imageSize.x > 0 && imageSize.y > 0) {
        const float scale = Clamp01(std::min(content.height / imageSize.y, content.width / imageSize.x));
        wrapWidth = content.width - Roundf(imageSize.x * scale);
    }
    // Padding wider than the rectangle leaves no room: such a text is not wrapped, rather than broken at every glyph.
    return TextRendering::GetEntry(text, textFont, alignment, std::max(wrapWidth, 0.0f), kTabSize);
}

// Measures the text, shrinks the image to the room the text leaves, aligns the two as one block,
// places each inside that block, and then draws under a clip if the block is too large. The order
// matters, since each step uses the sizes of the one before.
void GUIStyle::DrawContent(GUICanvas& canvas, const Rectf& rect, std::u16string_view text, Texture* image,
                           const GUIStyleState& state) const
{
    const Rectf content = padding.Remove(rect);
    TextRenderingEntry* entry = nullptr;
    Vector2f textSize;
    if (imagePosition != ImagePosition::ImageOnly && !text.empty()) {
        entry = GetTextRenderingEntry(canvas, rect, text, image);
        if (entry)
            textSize = entry->GetSize();
    }
    Vector2f imageSize = imagePosition != ImagePosition::TextOnly ? GetImageSize(image) : Vector2f();
    // Works on imageSize in place, so the block size and the rectangles further down see the
    // scaled image, in whole pixels.
    const auto scaleImage = [&imageSize](float scale) {
        imageSize = {Roundf(scale * imageSize.x), Roundf(imageSize.y * scale)};
    };

    Vector2f contentSize;
    switch (imagePosition) {
    case ImagePosition::ImageLeft:
        // The text has priority. With content of 100 by 20, an image of 40 by 40 and text 90 wide,
        // 10 is left, so the scale is 0.25 and the image 10 by 10. Text wider than the box would
        // make the scale negative; the clamp turns that into 0, and the image disappears. It is
        // never enlarged.
        if (imageSize.x > 0)
            scaleImage(Clamp01(std::min(content.height / imageSize.y, (content.width - textSize.x) / imageSize.x)));
        contentSize = {imageSize.x + textSize.x, std::max(textSize.y, imageSize.y)};
        break;
    case ImagePosition::ImageAbove:
        // As for the left image, but here it is the height that the text uses up first.
        if (imageSize.x > 0)
            scaleImage(Clamp01(std::min(content.width / imageSize.x, (content.height - textSize.y) / imageSize.y)));
        contentSize = {std::max(textSize.x, imageSize.x), imageSize.y + textSize.y};
        break;
    case ImagePosition::ImageOnly:
        // There is no lower bound here. Padding larger than the element gives a negative size, and
        // the width test before drawing then skips the image.
        if (imageSize.x > 0)
            scaleImage(std::min({content.height / imageSize.y, content.width / imageSize.x, 1.0f}));
        contentSize = imageSize;
        break;
    case ImagePosition::TextOnly: contentSize = textSize; break;
    }

    const Vector2f share = GetAlignmentShare(alignment);
    // Content 100 wide with a block of 40 leaves 60: centred it starts at 30, right-aligned at 60.
    // A block of 140 has a free room of -40 and when centred starts at -20, hanging over equally
    // on both sides.
    const float ox = Roundf((content.width - contentSize.x) * share.x + content.x + contentOffset.x);
    const float oy = Roundf((content.height - contentSize.y) * share.y + content.y + contentOffset.y);

    // The state's text colour tints the text alone; the image takes just the canvas's colours.
    const ColorRGBA textColor =
        HalveAlphaIfDisabled(state.textColor * canvas.GetColor() * canvas.GetContentColor(), canvas);
    const ColorRGBA imageColor = HalveAlphaIfDisabled(canvas.GetColor() * canvas.GetContentColor(), canvas);

    Rectf imageRect, textRect;
    switch (imagePosition) {
    case ImagePosition::ImageLeft:
        imageRect = MakeRect(ox, oy + (contentSize.y - imageSize.y) * 0.5f, imageSize.x, imageSize.y);
        // The extra 1 to the right of the image is taken back when the text is drawn.
        textRect = MakeRect(ox + imageSize.x + 1, oy + (contentSize.y - textSize.y) * 0.5f, textSize.x, textSize.y);
        break;
    case ImagePosition::ImageAbove:
        imageRect = MakeRect(Roundf((contentSize.x - imageSize.x) * 0.5f + ox), oy, imageSize.x, imageSize.y);
        textRect = MakeRect(Roundf((contentSize.x - textSize.x) * 0.5f + ox), oy + imageSize.y, textSize.x, textSize.y);
        break;
    case ImagePosition::ImageOnly:
        imageRect = MakeRect(Roundf((contentSize.x - imageSize.x) * 0.5f + ox), oy, imageSize.x, imageSize.y);
        break;
    case ImagePosition::TextOnly: textRect = MakeRect(ox, oy, textSize.x, textSize.y); break;
    }

    // The clip is changed only when something sticks out, so content that fits is drawn under the
    // clip already in force.
    const bool clips = clipping != 0 && (contentSize.x > content.width || contentSize.y > content.height);
    const Rectf previousClip = canvas.GetClipRect();
    if (clips) {
        Rectf clip{content.x + contentOffset.x + clipOffset.x, content.y + contentOffset.y + clipOffset.y,
                   content.width, content.height};
        // Limited to the former clip, so that an element inside a clipped area cannot draw outside
        // it.
        clip.Clamp(previousClip);
        canvas.SetClipRect(clip);
    }
    // The shift of 1 to the left applies to every image position; beside a left image it cancels
    // the 1 added above.
    if (textRect.width > 0 && entry)
        DrawText(canvas, MakeRect(textRect.x - 1, textRect.y, textRect.width, textRect.height), *entry, textColor);
    if (imageRect.width > 0 && image)
        canvas.DrawTextureClipped(*image, imageRect, {}, imageColor);
    // Must use the same condition as the change, so that the caller's clip is back after the
    // content is drawn.
    if (clips)
        canvas.SetClipRect(previousClip);
}

void GUIStyle::DrawText(GUICanvas& canvas, const Rectf& rect, TextRenderingEntry& entry, const ColorRGBA& color) const
{
    Font* textFont = GetFont(canvas);
    // Carrying on without a font would read it: nothing is drawn then.
    if (!textFont || !textFont->GetDefaultMaterial()) {
        LogError("Couldn't load default font or font material!");
        return;
    }
    // The material belongs to the canvas and is used for every text, so colour and texture have to
    // be set afresh before its passes run.
    Material* material = canvas.GetTextMaterial();
    if (!material || !material->GetShader())
        return;
    material->SetColor(FastPropertyName("_Color"), color);
    material->SetTexture(FastPropertyName("_MainTex"), textFont->GetTexture());

    GfxDevice& device = GetGfxDevice();
    // Paired with the pop at the end; a return between the two would leave the text's matrix in
    // place for later drawing.
    device.PushWorldMatrix();
    const Vector2f origin = entry.GetAlignedOrigin(rect);
    // The glyph geometry is in the font's scaled pixels: with a pixel scale of 2 it is drawn at
    // half size.
    const float scale = 1 / textFont->GetPixelScale();
    Matrix4x4f world;
    world.SetTranslate({origin.x, origin.y, 0});
    // The scale is multiplied on the right and so acts on the glyphs first, leaving the origin
    // unscaled.
    world *= Matrix4x4f().SetScale({scale, scale, 1});
    device.SetWorldMatrix(world);
    for (int32_t pass = 0; pass < material->GetPassCount(); ++pass) {
        // A pass that cannot be set is left out, and the others still draw.
        if (material->SetPass(pass))
            entry.Render();
    }
    device.PopWorldMatrix();
}

// Takes the cursor's place within the padded text and moves it by the content and clip offsets and
// the font's own offset. Without a text layout, as for an empty text, the result is {0, 0} and not
// the corner of the element.
Vector2f GUIStyle::GetCursorPixelPosition(const GUICanvas& canvas, const Rectf& position, std::u16string_view text,
                                          Texture* image, int32_t index) const
{
    TextRenderingEntry* entry = GetTextRenderingEntry(canvas, position, text, image);
    if (!entry)
        return {};
    const Vector2f cursor = entry->GetCursorPosition(padding.Remove(position), index);
    const Font* entryFont = entry->GetFont();
    const Vector2f hacked = entryFont ? entryFont->GetHackedOffset() : Vector2f();
    return {cursor.x + contentOffset.x + clipOffset.x - hacked.x, cursor.y + contentOffset.y + clipOffset.y - hacked.y};
}

// The inverse of GetCursorPixelPosition, with every offset undone before the lookup. With a
// content offset of 5 and a font offset of 1, a cursor at 20 is reported at 24, and a point at 24
// is looked up at 20. Change the two together.
int32_t GUIStyle::GetCursorStringIndex(const GUICanvas& canvas, const Rectf& position, std::u16string_view text,
                                       Texture* image, Vector2f point) const
{
    TextRenderingEntry* entry = GetTextRenderingEntry(canvas, position, text, image);
    if (!entry)
        return 0;
    const Font* entryFont = entry->GetFont();
    const Vector2f hacked = entryFont ? entryFont->GetHackedOffset() : Vector2f();
    const Vector2f local(point.x - (contentOffset.x + clipOffset.x) + hacked.x,
                         point.y - (contentOffset.y + clipOffset.y) + hacked.y);
    return entry->GetCursorIndex(padding.Remove(position), local);
}

void GUIStyle::DrawCursor(GUICanvas& canvas, const Rectf& position, std::u16string_view text, Texture* image,
                          int32_t cursorIndex, const ColorRGBA& cursorColor) const
{
    if (!canvas.IsEnabled())
        return;
    const Font* textFont = GetFont(canvas);
    const float height = textFont ? textFont->GetLineSpacing() : 0;
    const Vector2f hacked = textFont ? textFont->GetHackedOffset() : Vector2f();
    const Vector2f pixel = GetCursorPixelPosition(canvas, position, text, image, cursorIndex);
    const Vector2f p(pixel.x - clipOffset.x - hacked.x, pixel.y - clipOffset.y - hacked.y);
    // The bar stands one unit left of the position, except at the left edge of the content, where
    // it would slip into the padding.
    const float x = p.x - position.x - padding.left == 0 ? p.x : p.x - 1;
    canvas.DrawWhiteRect({x, p.y, 1, height}, cursorColor * canvas.GetColor());
}

// Draws a cursor when both indices are equal and the selected range otherwise. The indices may
// come in either order.
void GUIStyle::DrawTextSelection(GUICanvas& canvas, const Rectf& rect, std::u16string_view text, Texture* image,
                                 int32_t first, int32_t second, const ColorRGBA& cursorColor,
                                 const ColorRGBA& selectionColor) const
{
    if (!canvas.IsEnabled())
        return;
    Rectf content = padding.Remove(rect);
    const float height = GetLineHeight(canvas);
    const Rectf previousClip = canvas.GetClipRect();
    if (clipping != 0) {
        // From here on content is also the box whose left and right edges bound a selection over
        // several lines, so clipping narrows those rectangles as well.
        content.Clamp(previousClip);
        content.x += clipOffset.x + contentOffset.x;
        content.y += clipOffset.y + contentOffset.y;
        canvas.SetClipRect(content);
    }

    // GetCursorPixelPosition adds the clip offset, which is taken off again here.
    const auto cursorAt = [&](int32_t index) {
        const Vector2f pixel = GetCursorPixelPosition(canvas, rect, text, image, index);
        return Vector2f(pixel.x - clipOffset.x, pixel.y - clipOffset.y);
    };
    if (first == second) {
        const Vector2f p = cursorAt(first);
        // At the left edge the bar is not moved, since with no offsets one unit further left would
        // be outside the clip set above.
        const float x = p.x - rect.x - padding.left == 0 ? p.x : p.x - 1;
        canvas.DrawWhiteRect({x, p.y, 1, height}, cursorColor * canvas.GetColor());
    } else {
        const ColorRGBA color = selectionColor * canvas.GetColor();
        const Vector2f p1 = cursorAt(std::min(first, second));
        const Vector2f p2 = cursorAt(std::max(first, second));
        // On one line a single rectangle is enough: from 10 to 30 it is 21 wide, the end included.
        if (p1.y == p2.y)
            canvas.DrawWhiteRect({p1.x, p1.y, p2.x - p1.x + 1, height}, color);
        else {
            canvas.DrawWhiteRect({p1.x, p1.y, content.x + content.width - p1.x, height}, color);
            // The whole lines between the first and the last. With a line height of 16, ends at y
            // 0 and 48 give a block from 16 that is 32 high, two lines; for neighbouring lines its
            // height is 0.
            canvas.DrawWhiteRect({content.x, p1.y + height, content.width, p2.y - p1.y - height}, color);
            // A selection that ends at the very start of a line marks nothing on it.
            if (p2.x != content.x)
                canvas.DrawWhiteRect({content.x, p2.y, p2.x - content.x + 1, height}, color);
        }
    }
    if (clipping != 0)
        canvas.SetClipRect(previousClip);
}

Vector2f GUIStyle::CalcSize(const GUICanvas& canvas, std::u16string_view text, Texture* image) const
{
    // With both sides fixed, no text needs to be laid out.
    if (fixedWidth != 0 && fixedHeight != 0)
        return {fixedWidth, fixedHeight};
    Vector2f textSize;
    if (!text.empty() && imagePosition != ImagePosition::ImageOnly) {
        // The empty rectangle leaves no width to wrap in, so even a word-wrapped text is measured
        // unwrapped.
        if (TextRenderingEntry* entry = GetTextRenderingEntry(canvas, {}, text, image))
            textSize = entry->GetSize();
    }
    // The image counts at its full size here; it is shrunk only when drawn into a given rectangle.
    const Vector2f imageSize = imagePosition != ImagePosition::TextOnly ? GetImageSize(image) : Vector2f();
    Vector2f size;
    switch (imagePosition) {
    case ImagePosition::ImageLeft: size = {imageSize.x + textSize.x, std::max(imageSize.y, textSize.y)}; break;
    case ImagePosition::ImageAbove: size = {std::max(imageSize.x, textSize.x), imageSize.y + textSize.y}; break;
    case ImagePosition::ImageOnly: size = imageSize; break;
    case ImagePosition::TextOnly: size = textSize; break;
    }
    // An element without content is still one line high, so that an empty text field does not
    // collapse.
    if (text.empty() && !image && imagePosition != ImagePosition::ImageOnly)
        size.y = GetLineHeight(canvas);
    // A fixed side replaces content and padding together. Otherwise text of 50 by 16 with a
    // padding of 4 all round asks for 58 by 24.
    return {fixedWidth != 0 ? fixedWidth : float(padding.left + padding.right) + size.x,
            fixedHeight != 0 ? fixedHeight : float(padding.top + padding.bottom) + size.y};
}

float GUIStyle::CalcHeight(const GUICanvas& canvas, std::u16string_view text, Texture* image, float width) const
{
    if (fixedHeight != 0)
        return fixedHeight;
    float textHeight = 0;
    // The width decides where lines break. The height given here matters only for scaling a left
    // image, which in turn sets the width left for the text.
    if (TextRenderingEntry* entry = GetTextRenderingEntry(canvas, {0, 0, width, 1000}, text, image))
        textHeight = entry->GetSize().y;
    const float imageHeight = GetImageSize(image).y;
    float height = 0;
    switch (imagePosition) {
    case ImagePosition::ImageLeft: height = std::max(imageHeight, textHeight); break;
    case ImagePosition::ImageAbove: height = imageHeight + textHeight; break;
    case ImagePosition::ImageOnly: height = imageHeight; break;
    case ImagePosition::TextOnly: height = textHeight; break;
    }
    return float(padding.top) + height + float(padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUICanvas& canvas, std::u16string_view text, Texture* image, float& minimum,
                               float& maximum) const
{
    // A fixed width leaves no range, and it already includes the padding.
    if (fixedWidth != 0) {
        minimum = maximum = fixedWidth;
        return;
    }
    float textWidth = 0;
    if (!text.empty()) {
        // Asked for with a wrap width of 0, so this is the text's unwrapped width even for a style
        // that wraps.
        if (TextRenderingEntry* entry = TextRendering::GetEntry(text, GetFont(canvas), alignment, 0, kTabSize))
            textWidth = entry->GetSize().x;
    }
    maximum = textWidth;
    // Wrapped text 200 wide can go down to 32 and would like 200; one that is 20 wide gives 20 for
    // both. Without wrapping there is no room to give.
    minimum = wordWrap ? std::min(textWidth, kMinimumWrappedWidth) : textWidth;
    if (image) {
        const float imageWidth = GetImageSize(image).x;
        switch (imagePosition) {
        case ImagePosition::ImageLeft:
            minimum += imageWidth;
            maximum += imageWidth;
            break;
        case ImagePosition::ImageAbove:
            minimum = std::max(minimum, imageWidth);
            maximum = std::max(maximum, imageWidth);
            break;
        // The text is not shown in this case, so its width is replaced and not added to.
        case ImagePosition::ImageOnly: minimum = maximum = imageWidth; break;
        case ImagePosition::TextOnly: break;
        }
    }
    // Added last, after the image cases, so that every one of them gets the padding exactly once.
    minimum += float(padding.left + padding.right);
    maximum += float(padding.left + padding.right);
}

} // namespace Vorna
