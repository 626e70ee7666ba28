/*
 * Lays out a text as textured quads, one character at a time. MeasureLine gives a line's width,
 * MeasureBlock combines the lines into the size of the whole, and GetAnchorOrigin turns that into
 * the block's upper left corner. GetBounds and Generate share these steps, so both place the block
 * alike. Generate then walks a pen from that corner, to the right along a line and down from line
 * to line. Measurements are not cached, so a changed setting takes effect at the next call.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include "Runtime/Math/Scalar.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kSpace = 32;

/// The share of the block's width and height that the anchor moves it left and up.
constexpr Vector2f kAnchorShares[] = {
    {0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1},
};

/// The next tab stop after `x`, with stops every `width` from `origin`. A tab without width leaves the pen.
float NextTabStop(float x, float origin, float width)
{
    if (!(width > 0) || !std::isfinite(width))
        return x;
    // A pen already on a stop moves on to the next one: with stops every 8 from 0, both 8 and 10
    // go to 16.
    return (std::floor((x - origin) / width) + 1) * width + origin;
}

} // namespace

struct TextMeshGenerator::Block {
    float width = 0;
    float height = 0;
};

float TextMeshGenerator::GetLineHeight(const Font& font) const
{
    return font.GetLineSpacing() * m_LineSpacing * m_CharacterSize;
}

void TextMeshGenerator::SetFont(Font* font)
{
    m_Font = font;
}

Font* TextMeshGenerator::GetFont() const
{
    return m_Font ? m_Font : GetDefaultFont();
}

void TextMeshGenerator::SetText(std::string_view utf8)
{
    std::u16string text;
    Utf8ToUtf16String(utf8, text);
    SetText(text);
}

// The text is copied, so the caller's view may end after the call. At 16384 characters the last
// vertex is number 65535, the highest a 16-bit index can hold.
void TextMeshGenerator::SetText(std::u16string_view text)
{
    // Four vertices a character must stay within 16-bit indices.
    m_Text = text.substr(0, std::min(text.size(), kMaxCharacters));
}

size_t TextMeshGenerator::GetLaidOutLength() const
{
    return m_Text.size();
}

TextMeshGenerator::LineMeasure TextMeshGenerator::MeasureLine(size_t start) const
{
    const Font* font = GetFont();
    if (start >= m_Text.size() || m_Text[start] == kLineFeed || !font)
        return {0, start + 1};

    // Spaces and tabs count only once a visible character follows them.
    float width = 0;
    // For "a b " with every advance 1 the width ends at 3: the inner space is added along with b,
    // and the last one stays pending.
    float pending = 0;
    for (size_t i = start; i < m_Text.size(); ++i) {
        const char16_t character = m_Text[i];
        if (character == kLineFeed)
            return {width, i + 1};
        if (character == kSpace)
            pending += font->GetCharacterWidth(kSpace) * m_CharacterSize;
        else if (character == kTab)
            pending = NextTabStop(width + pending, 0, m_TabWidth) - width;
        else {
            width += font->GetCharacterWidth(character) * m_CharacterSize + pending;
            pending = 0;
        }
    }
    return {width, m_Text.size() + 1};
}

TextMeshGenerator::Block TextMeshGenerator::MeasureBlock(const Font& font) const
{
    Block block;
    int32_t lineCount = 0;
    // A line feed that closes the text adds no line, because the next start is then already at the
    // end: "a\n" is one line high, "a\n\n" two.
    for (size_t start = 0; start < m_Text.size();) {
        const LineMeasure line = MeasureLine(start);
        block.width = std::max(block.width, line.width);
        ++lineCount;
        start = line.next;
    }
    block.height = GetLineHeight(font) * lineCount;
    return block;
}

Vector2f TextMeshGenerator::GetAnchorOrigin(const Block& block) const
{
    // An anchor outside the table acts as upper left. As y points up, the origin is raised by its
    // share: a 10 by 4 block anchored at the middle centre starts at (-5, 2).
    const Vector2f share =
        m_Anchor >= 0 && m_Anchor < int16_t(std::size(kAnchorShares)) ? kAnchorShares[m_Anchor] : Vector2f(0, 0);
    return {-block.width * share.x, block.height * share.y};
}

AABB TextMeshGenerator::GetBounds() const
{
    const Font* font = GetFont();
    if (!font)
        return {Vector3f(0, 0, m_OffsetZ), Vector3f::kZero};
    const Block block = MeasureBlock(*font);
    const Vector2f origin = GetAnchorOrigin(block);
    return AABB::FromMinMax({Vector3f(origin.x, origin.y - block.height, m_OffsetZ),
                             Vector3f(origin.x + block.width, origin.y, m_OffsetZ)});
}

TextMeshGenerator::Counts TextMeshGenerator::Generate(std::span<TextVertex> vertices, std::span<uint16_t> indices,
                                                      AABB& bounds) const
{
    // Set before the early return, so the caller gets bounds even when the spans are too small and
    // nothing is generated.
    bounds = GetBounds();
    Counts counts;
    const Font* font = GetFont();
    if (!font || vertices.size() < m_Text.size() * 4 || indices.size() < m_Text.size() * 6)
        return counts;

    const Block block = MeasureBlock(*font);
    const float lineHeight = GetLineHeight(*font);
    const Vector2f origin = GetAnchorOrigin(block);
    const float x0 = origin.x;
    const bool rounds = m_PixelCorrect && !font->IsGridFont();
    const auto round = [rounds](float value) { return rounds ? Roundf(value) : value; };

    Vector2f pen = origin;
    bool atLineStart = true;
    const auto emit = [&](float x, float y, float u, float v) {
        vertices[counts.vertexCount++] = {Vector3f(round(x), round(y), m_OffsetZ), Vector2f(u, v)};
    };
    // Spaces, tabs and line feeds still take four vertices, all at one point and without indices,
    // so character i starts at vertex 4 * i.
    const auto emitPlaceholder = [&] {
        for (int32_t corner = 0; corner < 4; ++corner)
            emit(pen.x, pen.y, 0, 0);
    };

    for (size_t i = 0; i < m_Text.size(); ++i) {
        const char16_t character = m_Text[i];
        if (atLineStart) {
            // The shift uses the line's own width without trailing spaces: in a block 10 wide, a
            // line of 4 moves by 3 when centred and by 6 when right-aligned.
            const float lineWidth = MeasureLine(i).width;
            if (m_Alignment == int16_t(Alignment::Center))
                pen.x += (block.width - lineWidth) * 0.5f;
            else if (m_Alignment == int16_t(Alignment::Right))
                pen.x += block.width - lineWidth;
            atLineStart = false;
        }

        if (character == kSpace) {
            emitPlaceholder();
            pen.x += font->GetCharacterWidth(kSpace) * m_CharacterSize;
        } else if (character == kTab) {
            pen.x = NextTabStop(pen.x, x0, m_TabWidth);
            emitPlaceholder();
        } else if (character == kLineFeed) {
            // The pen returns to the block's left edge here; the next character applies the
            // alignment shift.
            atLineStart = true;
            pen.y -= lineHeight;
            pen.x = x0;
            emitPlaceholder();
        } else {
            Rectf vert, uv;
            font->GetCharacterInfo(character, vert, uv);
            vert = {vert.x * m_CharacterSize, vert.y * m_CharacterSize, vert.width * m_CharacterSize,
                    vert.height * m_CharacterSize};
            if (i > 0 && font->HasKerning()) {
                // Kerning moves the pen before the quad is placed, so it shifts this glyph and
                // those after it on the line.
                if (const std::optional<float> kerning = font->FindKerning(m_Text[i - 1], character))
                    pen.x += *kerning * m_CharacterSize;
            }
            const uint16_t base = static_cast<uint16_t>(counts.vertexCount);
            // The first two corners lie at vert.y and take the top of the texture cell; the last
            // two lie at vert.y + vert.height, normally lower since the height is negative, and
            // take its bottom.
            emit(pen.x + vert.x, pen.y + vert.y, uv.x, uv.y + uv.height);
            emit(pen.x + vert.x + vert.width, pen.y + vert.y, uv.x + uv.width, uv.y + uv.height);
            emit(pen.x + vert.x + vert.width, pen.y + vert.y + vert.height, uv.x + uv.width, uv.y);
            emit(pen.x + vert.x, pen.y + vert.y + vert.height, uv.x, uv.y);
            for (const uint16_t corner : {1, 2, 0, 2, 3, 0})
                indices[counts.indexCount++] = static_cast<uint16_t>(base + corner);
            // With rounding on, the pen itself is rounded, so the fraction is dropped before the
            // next character: 3 + 7.4 leaves it at 10.
            pen.x = round(pen.x + font->GetCharacterWidth(character) * m_CharacterSize);
        }
    }
    return counts;
}

} // namespace Vorna
