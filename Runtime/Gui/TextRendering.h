#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

class Font;
class Mesh;

/// The laid-out form of one text in one font and setting: a mesh of glyph quads in pixels, anchored at x = 0 on its
/// alignment's edge with y growing downwards, the pen position before every character, and the block's bounds. Its
/// layout never changes; owned by the cache.
class TextRenderingEntry {
public:
    TextRenderingEntry(std::u16string_view text, int32_t fontID, int32_t alignment, float wrapWidth, float tabSize);
    ~TextRenderingEntry();
    TextRenderingEntry(const TextRenderingEntry&) = delete;
    TextRenderingEntry& operator=(const TextRenderingEntry&) = delete;

    /// The entry's font, or the default font.
    Font* GetFont() const;
    /// Where the entry's anchor goes in `rect`, plus the font's script offset.
    Vector2f GetAlignedOrigin(const Rectf& rect) const;
    /// The pen before character `index` (clamped), placed in `rect`.
    Vector2f GetCursorPosition(const Rectf& rect, int32_t index) const;
    /// The character index nearest to `point`, placed in `rect`.
    int32_t GetCursorIndex(const Rectf& rect, Vector2f point) const;
    /// With the pass that was set last, at the device's world matrix; counts as a use.
    void Render();

    /// Relative to the anchor: x is 0, half or all of the widest line to the left, y is 0 and the height counts lines.
    const Rectf& GetBounds() const { return m_Bounds; }
    Vector2f GetSize() const { return {m_Bounds.width, m_Bounds.height}; }
    std::u16string_view GetText() const { return m_Text; }
    int32_t GetFontID() const { return m_FontID; }
    int32_t GetAlignment() const { return m_Alignment; }
    float GetWrapWidth() const { return m_WrapWidth; }
    float GetTabSize() const { return m_TabSize; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    /// Null while the mesh is gone: it is hidden, so anything may delete it before the cache does.
    Mesh* GetMesh() const;
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    void SetLastUsedFrame(int32_t frame) { m_LastUsedFrame = frame; }

private:
    friend class TextRendering;
    friend class TextLayout;

    float m_WrapWidth;
    int32_t m_Alignment;
    float m_TabSize;
    int32_t m_FontID;
    Rectf m_Bounds;
    std::u16string m_Text;
    PPtr<Mesh> m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};

/// Keeps the layouts that the immediate-mode GUI asks for every frame, so that an unchanged label is laid out and
/// built once. An entry goes once it has not been used for more than five frames, and all of them go when scenes load
/// or unload and at shut-down. Main thread only.
class TextRendering {
public:
    /// Any alignment matches a query alignment of 9. A null font means the default font. Null only without any font.
    static TextRenderingEntry* GetEntry(std::u16string_view text, Font* font, int32_t alignment, float wrapWidth,
                                        float tabSize);
    /// Once a frame: drops the entries that lay unused for more than five frames.
    static void Cleanup();
    static void ClearCache();

    static size_t GetEntryCount();
    /// How many layouts have been made since the start: each builds a mesh.
    static size_t GetLayoutCount();

    static constexpr int32_t kAnyAlignment = 9;
    static constexpr int32_t kFramesKept = 5;
    /// Four vertices a character and four more must stay within 16-bit indices.
    static constexpr size_t kMaxCharacters = 16382;
};

} // namespace Vorna
