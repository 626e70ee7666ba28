/*
 * Keeps a native GUIStyle record for each managed style and draws and measures text and images
 * with it. Init allocates the record, Internal_ApplyToCache fills it from managed objects, and the
 * other instance methods read it until Cleanup deletes it. Drawing and measuring fetch the shared
 * canvas on each call and pass it to the record with their arguments. The managed state and offset
 * objects are read through structs that mirror their layout.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Gui/GUIStateCanvas.h"
#include "Runtime/Gui/GUIStyle.h"
#include "Runtime/Text/Font.h"

// GUIStyle: the managed style's settings are copied into its native record only when they change; drawing and
// measuring read the record.

namespace Vorna {
namespace {

/// The managed GUIStyleState, field by field.
struct ScriptStyleState : MonoObject {
    // The fields are read straight from the managed object's memory, so their order and types must
    // match the managed class. A change on one side needs the same change on the other.
    MonoObject* background;
    ColorRGBA textColor;
};

/// The managed RectOffset.
struct ScriptRectOffset : MonoObject {
    // Left, right, top, bottom is the managed order; swapping two of them would still compile but
    // would read the wrong sides.
    int32_t left, right, top, bottom;
};

/// A style's record as the managed style holds it: at the same address, but never copied.
struct ScriptStyle {
    // The sole member, so that the handle's address is also the record's.
    GUIStyle style;

    // Declaring a copy constructor takes away the implicit default one, which InitStyle needs.
    ScriptStyle() = default;
    // The managed style holds a pointer to one record. A copy would be a second record that
    // changes made through that pointer never reach.
    ScriptStyle(const ScriptStyle&) = delete;
    ScriptStyle& operator=(const ScriptStyle&) = delete;
};

void InitStyle(ScriptStyle*& self)
{
    // Self is a reference to the pointer, so the assignment is seen by the caller. A second Init
    // finds the pointer set and keeps the record with its settings.
    if (!self)
        self = new ScriptStyle();
}

void CopyState(const MonoObject* managed, GUIStyleState& state)
{
    // An unchecked cast: the caller must pass a GUIStyleState or null, as the declaration of
    // Internal_ApplyToCache ensures by its parameter types.
    const auto* source = static_cast<const ScriptStyleState*>(managed);
    // A null state leaves the record's earlier background and color in place; it does not reset
    // them.
    if (!source)
        return;
    // The field holds a managed reference, which has to be turned into the native texture before
    // its ID can be read.
    const Texture2D* background = Marshal<Texture2D*>::FromScript(source->background);
    // The record keeps an instance ID and not a pointer, with 0 for no background.
    state.background = background ? background->GetInstanceID() : 0;
    state.textColor = source->textColor;
}

void CopyOffset(const MonoObject* managed, RectOffset& offset)
{
    // A null offset keeps the record's earlier values, as a null state does in CopyState.
    if (const auto* source = static_cast<const ScriptRectOffset*>(managed))
        offset = {source->left, source->right, source->top, source->bottom};
}

// The managed side passes the offsets as border, padding, margin, overflow; the record keeps margin before padding.
void ApplyToCache(ScriptStyle& handle, Font* font, MonoObject* normal, MonoObject* hover, MonoObject* active,
                  MonoObject* focused, MonoObject* onNormal, MonoObject* onHover, MonoObject* onActive,
                  MonoObject* onFocused, MonoObject* border, MonoObject* padding, MonoObject* margin,
                  MonoObject* overflow, int32_t wordWrap, int32_t alignment, int32_t clipping, float contentOffsetX,
                  float contentOffsetY, float clipOffsetX, float clipOffsetY, int32_t imagePosition, float fixedWidth,
                  float fixedHeight)
{
    GUIStyle& self = handle.style;
    // Unlike a null state or offset, a null font is stored: it sets the ID to 0 and so replaces
    // the earlier font.
    self.font = font ? font->GetInstanceID() : 0;
    self.fixedWidth = fixedWidth;
    self.fixedHeight = fixedHeight;
    // The flag arrives as an integer, and any value but 0 turns wrapping on.
    self.wordWrap = wordWrap != 0;
    self.alignment = alignment;
    self.clipping = clipping;
    self.contentOffset = {contentOffsetX, contentOffsetY};
    self.clipOffset = {clipOffsetX, clipOffsetY};
    // The eight states share one parameter type, so the compiler cannot catch two that are
    // swapped. Their order must agree here, in the parameter list and in the declaration in
    // BindGUIStyle.
    CopyState(normal, self.normal);
    CopyState(hover, self.hover);
    CopyState(active, self.active);
    CopyState(focused, self.focused);
    CopyState(onNormal, self.onNormal);
    CopyState(onHover, self.onHover);
    CopyState(onActive, self.onActive);
    CopyState(onFocused, self.onFocused);
    // Each offset is assigned to its field by name, so the record's different order of margin and
    // padding does no harm.
    CopyOffset(border, self.border);
    CopyOffset(padding, self.padding);
    CopyOffset(margin, self.margin);
    CopyOffset(overflow, self.overflow);
    self.imagePosition = static_cast<GUIStyle::ImagePosition>(imagePosition);
}

void Draw(const ScriptStyle& handle, const Rectf& position, std::u16string_view text, Texture* image, bool isHover,
          bool isActive, bool on, bool hasKeyboardFocus)
{
    // The four flags are packed by position: hover, active, on, keyboard focus. All are bool, so a
    // changed order would compile and draw the wrong state.
    handle.style.Draw(GetGUICanvas(), position, text, image, {isHover, isActive, on, hasKeyboardFocus});
}

void DrawWithTextSelection(const ScriptStyle& handle, const Rectf& position, std::u16string_view text, Texture* image,
                           bool isHover, bool isActive, bool on, bool hasKeyboardFocus, int32_t firstIndex,
                           int32_t lastIndex, const ColorRGBA& cursorColor, const ColorRGBA& selectionColor)
{
    // The flags are packed as in Draw. The two indices and two colors are also told apart by
    // position alone: first before last, cursor before selection.
    handle.style.DrawWithTextSelection(GetGUICanvas(), position, text, image, {isHover, isActive, on, hasKeyboardFocus},
                                       firstIndex, lastIndex, cursorColor, selectionColor);
}

void DrawCursor(const ScriptStyle& handle, const Rectf& position, std::u16string_view text, Texture* image,
                int32_t cursorIndex, const ColorRGBA& cursorColor)
{
    handle.style.DrawCursor(GetGUICanvas(), position, text, image, cursorIndex, cursorColor);
}

void GetCursorPixelPosition(const ScriptStyle& handle, const Rectf& position, std::u16string_view text, Texture* image,
                            int32_t index, Vector2f& point)
{
    // Turns a string index into a point. The point is written to the script's out parameter, so no
    // record is returned by value.
    point = handle.style.GetCursorPixelPosition(GetGUICanvas(), position, text, image, index);
}

int32_t GetCursorStringIndex(const ScriptStyle& handle, const Rectf& position, std::u16string_view text, Texture* image,
                             const Vector2f& point)
{
    // The inverse of GetCursorPixelPosition: it takes a point and gives a string index. Both need
    // the same position, text and image for their answers to agree.
    return handle.style.GetCursorStringIndex(GetGUICanvas(), position, text, image, point);
}

void CalcSize(const ScriptStyle& handle, std::u16string_view text, Texture* image, Vector2f& size)
{
    // The size is a vector, so it goes out by reference, while CalcHeight can return its single
    // float directly.
    size = handle.style.CalcSize(GetGUICanvas(), text, image);
}

float CalcHeight(const ScriptStyle& handle, std::u16string_view text, Texture* image, float width)
{
    return handle.style.CalcHeight(GetGUICanvas(), text, image, width);
}

void CalcMinMaxWidth(const ScriptStyle& handle, std::u16string_view text, Texture* image, float& minimum,
                     float& maximum)
{
    // The two widths go out through references in the order minimum, maximum, which the
    // declaration repeats.
    handle.style.CalcMinMaxWidth(GetGUICanvas(), text, image, minimum, maximum);
}

float GetCursorFlashOffset()
{
    const GUIManager* manager = GetGUIManager();
    // Before there is a manager the offset is 0; afterwards it is the time of the last input.
    return manager ? manager->GetLastInputTime() : 0;
}

void BindGUIStyle(ScriptApi& api)
{
    // Init takes a reference to the pointer because it may have to set it. The other instance
    // methods take the record itself, so Init must come before them and Cleanup after them. The
    // parameters typed MonoObject are spelled out as GUIStyleState or RectOffset, since the native
    // signature cannot tell them apart.
    api.Handle<ScriptStyle>("sealed class GUIStyle")
        .Members({
            Method<&InitStyle>("internal Init()"),
            Method<&DeleteHandled<ScriptStyle>>("internal Cleanup()"),
            Method<[](const ScriptStyle& self) { return self.style.GetLineHeight(GetGUICanvas()); }>(
                "internal Internal_GetLineHeight()"),
            Method<&ApplyToCache>(
                "internal Internal_ApplyToCache(font, GUIStyleState normal, GUIStyleState hover, GUIStyleState active, "
                "GUIStyleState focused, GUIStyleState onNormal, GUIStyleState onHover, GUIStyleState onActive, "
                "GUIStyleState onFocused, RectOffset border, RectOffset padding, RectOffset margin, "
                "RectOffset overflow, wordWrap, alignment, clipping, contentOffsetX, contentOffsetY, clipOffsetX, "
                "clipOffsetY, imagePosition, fixedWidth, fixedHeight)"),
            Method<&Draw>("internal Internal_Draw(position, text, image, isHover, isActive, on, hasKeyboardFocus)"),
            StaticMethod<&GetCursorFlashOffset>("internal Internal_GetCursorFlashOffset()"),
            Method<&DrawCursor>("internal Internal_DrawCursor(position, text, image, cursorIndex, cursorColor)"),
            Method<&DrawWithTextSelection>(
                "internal Internal_DrawWithTextSelection(position, text, image, isHover, isActive, on, "
                "hasKeyboardFocus, firstSelectedIndex, lastSelectedIndex, cursorColor, selectionColor)"),
            StaticMethod<&SetDefaultGUIFont>("internal SetDefaultFont(font)"),
            Method<&GetCursorPixelPosition>(
                "internal Internal_GetCursorPixelPosition(position, text, image, index, out point)"),
            Method<&GetCursorStringIndex>("internal Internal_GetCursorStringIndex(position, text, image, point)"),
            Method<&CalcSize>("internal Internal_CalcSize(text, image, out size)"),
            Method<&CalcHeight>("internal Internal_CalcHeight(text, image, width)"),
            Method<&CalcMinMaxWidth>("internal Internal_CalcMinMaxWidth(text, image, out minimum, out maximum)"),
        });
}

// Lists BindGUIStyle during static initialization; no style record is made until a managed style
// calls Init.
const BindingGroup kGroup(BindGUIStyle);

} // namespace
} // namespace Vorna
