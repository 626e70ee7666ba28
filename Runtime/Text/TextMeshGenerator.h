#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2.h"

#include <span>
#include <string>
#include <string_view>

namespace Vorna {

class Font;

/// One vertex of generated text: 20 bytes, as meshes and dynamic buffers take them.
struct TextVertex {
    Vector3f position;
    Vector2f uv;
};

/// Turns a text into glyph quads for 3D text and screen text: measures the lines, places the block by its anchor,
/// aligns each line, and gives every character four vertices and every visible glyph six indices. Lives for one
/// generation; holds no engine state beyond the font it reads.
class TextMeshGenerator {
public:
    enum class Alignment : int16_t { Left = 0, Center = 1, Right = 2 };
    /// Upper, middle and lower row, each left, centre and right.
    enum class Anchor : int16_t {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    /// Room is laid out for no more characters than 16-bit indices can reach; the rest of a longer text is left out.
    static constexpr size_t kMaxCharacters = 16384;

    /// Null selects the default font.
    void SetFont(Font* font);
    /// The font set, or the default font; null only when the default font is missing too.
    Font* GetFont() const;
    /// Invalid UTF-8 gives an empty text.
    void SetText(std::string_view utf8);
    void SetText(std::u16string_view text);
    std::u16string_view GetText() const { return m_Text; }

    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    /// Already scaled: the distance between tab stops.
    void SetTabWidth(float width) { m_TabWidth = width; }
    /// Rounds positions to whole units; ignored for grid fonts.
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }

    /// The characters that `Generate` lays out, and so what to size its spans for (times 4 and 6).
    size_t GetLaidOutLength() const;

    struct LineMeasure {
        float width = 0;
        size_t next = 0; ///< The index after the line's end.
    };
    LineMeasure MeasureLine(size_t start) const;

    struct Counts {
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
    };
    /// The spans hold at least 4 and 6 entries per laid-out character.
    Counts Generate(std::span<TextVertex> vertices, std::span<uint16_t> indices, AABB& bounds) const;
    /// What `Generate` would give as bounds, without generating.
    AABB GetBounds() const;

private:
    struct Block;
    Block MeasureBlock(const Font& font) const;
    float GetLineHeight(const Font& font) const;
    Vector2f GetAnchorOrigin(const Block& block) const;

    float m_OffsetZ = 0;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1;
    float m_LineSpacing = 0;
    float m_TabWidth = 0;
    bool m_PixelCorrect = false;
    std::u16string m_Text;
    Font* m_Font = nullptr;
};

} // namespace Vorna
