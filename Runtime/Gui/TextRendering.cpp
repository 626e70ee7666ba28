/*
 * Turns strings into cached meshes with cursor positions, so that a text asked for again with the
 * same font, alignment, wrap width and tab size need not be laid out again. GetEntry searches the
 * cache and, on a miss, runs one pass of TextLayout over the text. The layout knows no rectangle:
 * lines are aligned around x 0, and the cursor queries add an origin worked out from the rectangle
 * they are given. The cache owns its entries; Render and cache hits stamp the current frame, and
 * Cleanup drops entries whose stamp is more than kFramesKept frames old.
 */
#include "Runtime/Gui/TextRendering.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kSpace = 32;
/// Short texts keep their index list off the heap.
constexpr size_t kStackIndexBytes = 2000;

enum class HorizontalAlignment { Left, Center, Right };

// Alignments number a 3 by 3 grid row by row, so the column is the value modulo 3: 5 is middle
// right. 0, 3, 6 and values outside the grid count as left.
HorizontalAlignment GetHorizontalAlignment(int32_t alignment)
{
    switch (alignment) {
    case 1:
    case 4:
    case 7: return HorizontalAlignment::Center;
    case 2:
    case 5:
    case 8: return HorizontalAlignment::Right;
    default: return HorizontalAlignment::Left;
    }
}

std::vector<std::unique_ptr<TextRenderingEntry>> gEntries; ///< In creation order.
// Counts layout runs, including repeats for an entry that lost its mesh; it does not drop when
// entries are removed.
size_t gLayoutCount = 0;

int32_t GetCurrentFrame()
{
    return GetTimeManager().GetFrameCount();
}

} // namespace

/// Lays an entry's text out into its mesh and cursor positions: pixels, y down, lines wrapped at spaces and tabs or,
/// for a word wider than the line, before the glyph that crosses it.
class TextLayout {
public:
    TextLayout(TextRenderingEntry& entry, const Font& font) : m_Entry(entry), m_Font(font) {}

    void Run();

private:
    void PlaceGlyph(size_t i, char16_t character);
    void PlaceAt(size_t i);
    void Align(float width, size_t first, size_t end);
    void Move(size_t first, size_t end, Vector2f offset);

    TextRenderingEntry& m_Entry;
    const Font& m_Font;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UV;
    // Views a buffer local to Run, so it must not be used once Run has returned.
    std::span<uint16_t> m_Indices;
    size_t m_IndexCount = 0;
    bool m_Wraps = false;
    float m_LineHeight = 0;

    // The pen: x from the start of the unaligned line, y at the top of the line.
    float m_X = 0, m_Y = 0;
    size_t m_LineStart = 0;
    // First character after the line's last space or tab; equal to m_LineStart while the line
    // offers no place to wrap.
    size_t m_Break = 0;
    // Pen x at m_Break, which is how far left a wrapped word has to move.
    float m_BreakX = 0;
    // Leaves out trailing spaces, which wait in m_PendingSpace until a glyph follows; otherwise
    // they would push centred and right-aligned lines aside.
    float m_LineWidth = 0;
    // Width of the glyphs since the last break; it becomes the new line's width when that word
    // wraps.
    float m_WordWidth = 0;
    // Pen x before the latest run of spaces: the width a line is aligned by when a word wraps off
    // it.
    float m_LastWordEnd = 0;
    float m_PendingSpace = 0;
    float m_Widest = 0;
};

// Collapses the quad of a character that draws nothing. No index refers to it, but its slot must
// stay because vertices are addressed by character index.
void TextLayout::PlaceAt(size_t i)
{
    for (size_t corner = 0; corner < 4; ++corner)
        m_Vertices[i * 4 + corner] = {m_X, m_Y, 0};
}

// Moves quads and cursor positions of [first, end) together, so that hit testing keeps matching
// the drawn glyphs.
void TextLayout::Move(size_t first, size_t end, Vector2f offset)
{
    for (size_t k = first; k < end; ++k) {
        for (size_t corner = 0; corner < 4; ++corner) {
            m_Vertices[k * 4 + corner].x += offset.x;
            m_Vertices[k * 4 + corner].y += offset.y;
        }
        m_Entry.m_CursorPositions[k].x += offset.x;
        m_Entry.m_CursorPositions[k].y += offset.y;
    }
}

// Lines are built from x 0 and shifted once their width is known: a 40 pixel line ends up from -20
// to 20 when centred and from -40 to 0 when right-aligned. GetAlignedOrigin supplies the matching
// centre or right edge of the rectangle.
void TextLayout::Align(float width, size_t first, size_t end)
{
    switch (GetHorizontalAlignment(m_Entry.m_Alignment)) {
    case HorizontalAlignment::Center: Move(first, end, {Roundf(-width * 0.5f), 0}); break;
    case HorizontalAlignment::Right: Move(first, end, {-width, 0}); break;
    case HorizontalAlignment::Left: break;
    }
}

void TextLayout::PlaceGlyph(size_t i, char16_t character)
{
    Rectf vert, uv;
    m_Font.GetCharacterInfo(character, vert, uv);
    // Whole pixels keep the quad on the pixel grid.
    vert = {Roundf(vert.x), Roundf(vert.y), Roundf(vert.width), Roundf(vert.height)};
    const float advance = Roundf(m_Font.GetCharacterWidth(character));
    const std::u16string_view text = m_Entry.m_Text;
    if (i > 0 && m_Font.HasKerning()) {
        if (const std::optional<float> kerning = m_Font.FindKerning(text[i - 1], character))
            m_X += *kerning;
    }

    const float left = m_X + vert.x, right = left + vert.width;
    // Glyph metrics have y up while the layout has y down, hence the subtraction.
    const float top = m_Y - vert.y, bottom = m_Y - (vert.y + vert.height);
    m_Vertices[i * 4 + 0] = {left, top, 0};
    m_Vertices[i * 4 + 1] = {right, top, 0};
    m_Vertices[i * 4 + 2] = {right, bottom, 0};
    m_Vertices[i * 4 + 3] = {left, bottom, 0};
    m_UV[i * 4 + 0] = {uv.x, uv.y + uv.height};
    m_UV[i * 4 + 1] = {uv.x + uv.width, uv.y + uv.height};
    m_UV[i * 4 + 2] = {uv.x + uv.width, uv.y};
    m_UV[i * 4 + 3] = {uv.x, uv.y};
    const uint16_t base = static_cast<uint16_t>(i * 4);
    for (const uint16_t corner : {1, 2, 0, 2, 3, 0})
        m_Indices[m_IndexCount++] = static_cast<uint16_t>(base + corner);

    // The glyph is placed first and moved if it crosses the edge. With 10 pixel characters and a
    // wrap width of 50, the second b of "aaa bbb" starts at 50 and overflows: m_Break is 4 and
    // m_BreakX 40, so "aaa" is aligned by its width of 30, both b's move 40 left and one line
    // down, and the pen continues from 10.
    if (m_Wraps && m_X + advance > m_Entry.m_WrapWidth) {
        if (m_Break == m_LineStart) {
            // No space on this line: the word breaks before this glyph.
            m_Break = i;
            m_BreakX = m_X;
            m_LastWordEnd = m_X;
            m_WordWidth = 0;
        }
        Align(m_LastWordEnd, m_LineStart, m_Break);
        // Runs to i + 1 because the current glyph already has its quad and cursor position on the
        // old line.
        Move(m_Break, i + 1, {-m_BreakX, m_LineHeight});
        m_Widest = std::max(m_Widest, m_LineWidth);
        m_LineStart = m_Break;
        m_X -= m_BreakX;
        m_LineWidth = m_WordWidth;
        m_Y += m_LineHeight;
        m_BreakX = 0;
        // Spaces before the wrapped word stay on the old line and must not widen the new one.
        m_PendingSpace = 0;
    }
    m_WordWidth += advance;
    m_X += advance;
    m_LineWidth += m_PendingSpace + advance;
    m_PendingSpace = 0;
}

void TextLayout::Run()
{
    TextRenderingEntry& entry = m_Entry;
    size_t length = entry.m_Text.size();
    // Indices are 16 bits wide, so vertex numbers must fit: 16382 characters need 65532 vertices,
    // one more would need 65536. Longer text is laid out only up to kMaxCharacters, while m_Text
    // stays whole as the cache key.
    if (4 * length + 4 > 65535)
        length = TextRendering::kMaxCharacters;

    Mesh* mesh = entry.GetMesh();
    if (!mesh) {
        mesh = CreateObject<Mesh>();
        mesh->SetHideFlags(HideFlags::HideAndDontSave);
        entry.m_Mesh = mesh;
    } else
        mesh->Clear();
    // One slot more than the text has characters, for the line feed that the loop below adds at
    // the end.
    m_Vertices.assign(4 * length + 4, Vector3f::kZero);
    m_UV.assign(4 * length + 4, Vector2f());
    entry.m_CursorPositions.assign(length + 1, Vector2f());

    const size_t indexCapacity = 6 * length;
    uint16_t stackIndices[kStackIndexBytes / sizeof(uint16_t)];
    std::vector<uint16_t> heapIndices;
    // The stack buffer holds 1000 indices, enough for 166 characters at six each.
    if (indexCapacity <= std::size(stackIndices))
        m_Indices = std::span(stackIndices, indexCapacity);
    else {
        heapIndices.resize(indexCapacity);
        m_Indices = heapIndices;
    }

    m_LineHeight = Roundf(m_Font.GetLineSpacing());
    // A wrap width at or below zero cannot hold a glyph: it means no wrapping.
    m_Wraps = entry.m_WrapWidth > 0;
    const float tabSize = entry.m_TabSize;

    for (size_t i = 0; i <= length; ++i) {
        // The added line feed aligns the last line, counts its height and records the cursor after
        // the last character. An empty text thus still gets one cursor position and the height of
        // one line.
        const char16_t character = i == length ? kLineFeed : entry.m_Text[i];
        entry.m_CursorPositions[i] = {m_X, m_Y};
        if (character == kSpace) {
            PlaceAt(i);
            const float advance = m_Font.GetCharacterWidth(kSpace);
            // Only the first space of a run marks the end of the word.
            if (m_PendingSpace == 0)
                m_LastWordEnd = m_X;
            m_PendingSpace += advance;
            m_WordWidth = 0;
            m_X += advance;
            m_BreakX = m_X;
            m_Break = i + 1;
        } else if (character == kTab) {
            if (m_PendingSpace == 0)
                m_LastWordEnd = m_X;
            // The line width is set from the pen below, which already includes these spaces.
            m_PendingSpace = 0;
            // Without a tab size a tab leaves the pen where it is.
            const float stop = tabSize > 0 ? (std::floor(m_X / tabSize) + 1) * tabSize : m_X;
            // Stops are multiples of the tab size, and a pen on a stop goes to the next: with 16,
            // both 20 and 16 lead to 32. A stop past the wrap width starts a new line at its first
            // stop instead.
            if (m_Wraps && stop > entry.m_WrapWidth) {
                Align(m_LineWidth, m_LineStart, i);
                m_Y += m_LineHeight;
                m_X = tabSize;
                m_LineWidth = tabSize;
                m_LineStart = m_Break = i + 1;
                m_Widest = std::max(m_Widest, tabSize);
            } else {
                m_X = stop;
                m_LineWidth = m_X;
                m_WordWidth = 0;
                m_BreakX = m_X;
                PlaceAt(i);
                m_Break = i + 1;
            }
        } else if (character == kLineFeed) {
            PlaceAt(i);
            // Includes the line feed itself, so a cursor at the end of the line is aligned with
            // it.
            Align(m_LineWidth, m_LineStart, i + 1);
            m_X = 0;
            m_Y += m_LineHeight;
            m_Widest = std::max(m_Widest, m_LineWidth);
            m_LineWidth = 0;
            m_PendingSpace = 0;
            m_LineStart = m_Break = i + 1;
        } else
            PlaceGlyph(i, character);
    }

    const float widest = Roundf(m_Widest);
    float left = 0;
    switch (GetHorizontalAlignment(entry.m_Alignment)) {
    case HorizontalAlignment::Center: left = -Roundf(m_Widest * 0.5f); break;
    case HorizontalAlignment::Right: left = -widest; break;
    case HorizontalAlignment::Left: break;
    }
    // Relative to the same origin as the vertices; m_Y has by now advanced once per line, so it is
    // the total height.
    entry.m_Bounds = {left, 0, widest, m_Y};

    mesh->SetVertices(m_Vertices);
    mesh->SetUV(m_UV);
    // Spaces, tabs and line feeds write no indices, so only the filled part of the buffer is
    // passed on.
    mesh->SetIndices(m_Indices.first(m_IndexCount), 0, IndexFlags::None);
    mesh->SetChannelsDirty(true, false);
    ++gLayoutCount;
}

TextRenderingEntry::TextRenderingEntry(std::u16string_view text, int32_t fontID, int32_t alignment, float wrapWidth,
                                       float tabSize)
    : m_WrapWidth(wrapWidth),
      m_Alignment(alignment == TextRendering::kAnyAlignment ? 0 : alignment),
      m_TabSize(tabSize),
      m_FontID(fontID),
      m_Text(text)
{
}

TextRenderingEntry::~TextRenderingEntry()
{
    DestroyObject(GetMesh());
}

Mesh* TextRenderingEntry::GetMesh() const
{
    return m_Mesh.GetIfLoaded();
}

// Resolves the id on each call instead of keeping a pointer, and falls back to the default font
// when the id yields none.
Font* TextRenderingEntry::GetFont() const
{
    if (Font* font = dynamic_instanceID_cast<Font*>(m_FontID))
        return font;
    return GetDefaultFont();
}

// Finds the point of the rectangle that the layout's x 0 and y 0 map to. For a rectangle at y 10
// with height 50 and text 20 high, y is 10 at the top, 25 in the middle and 40 at the bottom. An
// alignment outside 0 to 8 gives the font's offset alone.
Vector2f TextRenderingEntry::GetAlignedOrigin(const Rectf& rect) const
{
    const Font* font = GetFont();
    const Vector2f offset = font ? font->GetHackedOffset() : Vector2f();
    const float height = m_Bounds.height;
    float x = 0, y = 0;
    switch (m_Alignment) {
    case 0:
    case 3:
    case 6: x = rect.x; break;
    case 1:
    case 4: x = rect.x + rect.width * 0.5f; break;
    case 7: x = (rect.x + (rect.x + rect.width)) * 0.5f; break;
    case 2:
    case 5:
    case 8: x = rect.x + rect.width; break;
    default: return offset;
    }
    switch (m_Alignment) {
    case 0:
    case 1:
    case 2: y = rect.y; break;
    case 3:
    case 4:
    case 5: y = ((rect.y + (rect.y + rect.height)) - height) * 0.5f; break;
    default: y = (rect.y + rect.height) - height; break;
    }
    return {Roundf(x) + offset.x, Roundf(y) + offset.y};
}

Vector2f TextRenderingEntry::GetCursorPosition(const Rectf& rect, int32_t index) const
{
    if (m_CursorPositions.empty())
        return GetAlignedOrigin(rect);
    const int32_t last = static_cast<int32_t>(m_CursorPositions.size()) - 1;
    // Out-of-range indices land on the first or last position; the last one lies after the final
    // character laid out.
    const Vector2f cursor = m_CursorPositions[std::clamp(index, 0, last)];
    const Vector2f origin = GetAlignedOrigin(rect);
    return {cursor.x + origin.x, cursor.y + origin.y};
}

// Binary search by line, then by x, which relies on cursor positions being in reading order. Each
// position owns the span up to halfway to its neighbours: with cursors at 0, 10 and 20, x 14 gives
// index 1, because the borders are 5 and 15.
int32_t TextRenderingEntry::GetCursorIndex(const Rectf& rect, Vector2f point) const
{
    const Vector2f origin = GetAlignedOrigin(rect);
    const Vector2f p(point.x - origin.x, point.y - origin.y);
    const Font* font = GetFont();
    // Rounded as in the layout, so the rows tested here match the spacing of the lines.
    const float lineHeight = font ? Roundf(font->GetLineSpacing()) : 0;
    const int32_t last = m_CursorPositions.empty() ? 0 : static_cast<int32_t>(m_CursorPositions.size()) - 1;
    if (m_CursorPositions.empty())
        return 0;

    int32_t low = 0, high = last;
    while (high >= low) {
        const int32_t middle = (low + high) / 2;
        const Vector2f cursor = m_CursorPositions[middle];
        if (p.y - lineHeight >= cursor.y) {
            low = middle + 1;
            continue;
        }
        if (p.y < cursor.y) {
            high = middle - 1;
            continue;
        }
        const Vector2f right = m_CursorPositions[middle == last ? middle : middle + 1];
        // A neighbour on another line counts as very far away, so points beyond a line's end still
        // pick that line's last position.
        const float rightX = right.y == cursor.y ? right.x : 10000;
        if (p.x > (cursor.x + rightX) * 0.5f) {
            low = middle + 1;
            continue;
        }
        const Vector2f left = m_CursorPositions[middle == 0 ? 0 : middle - 1];
        const float leftX = left.y == cursor.y ? left.x : -10000;
        if (p.x < (cursor.x + leftX) * 0.5f) {
            high = middle - 1;
            continue;
        }
        return middle;
    }
    // Without an exact hit, high is the last position before the point; it is -1 when the point
    // precedes them all.
    return high >= 0 ? high : 0;
}

void TextRenderingEntry::Render()
{
    if (Mesh* mesh = GetMesh())
        DrawMeshSubsetWithCurrentPass(*mesh, 0);
    // Stamped even when there is no mesh to draw, which keeps the entry from Cleanup.
    m_LastUsedFrame = GetCurrentFrame();
}

// The pointer belongs to the cache and is good until Cleanup or ClearCache removes the entry. With
// kAnyAlignment the oldest entry that matches otherwise is returned, whatever its alignment; a
// miss creates one with alignment 0.
TextRenderingEntry* TextRendering::GetEntry(std::u16string_view text, Font* font, int32_t alignment, float wrapWidth,
                                            float tabSize)
{
    const int32_t fontID = font ? font->GetInstanceID() : 0;
    for (const std::unique_ptr<TextRenderingEntry>& entry : gEntries) {
        // Widths compare exactly, so a control whose wrap width changes gets a new entry for each
        // width.
        if (entry->m_FontID == fontID && (alignment == kAnyAlignment || entry->m_Alignment == alignment) &&
            entry->m_WrapWidth == wrapWidth && entry->m_TabSize == tabSize && entry->m_Text == text) {
            entry->m_LastUsedFrame = GetCurrentFrame();
            // A mesh deleted behind the cache's back is laid out again.
            if (!entry->GetMesh()) {
                if (const Font* layoutFont = entry->GetFont())
                    TextLayout(*entry, *layoutFont).Run();
            }
            return entry.get();
        }
    }

    auto entry = std::make_unique<TextRenderingEntry>(text, fontID, alignment, wrapWidth, tabSize);
    const Font* layoutFont = entry->GetFont();
    // Nothing is cached without a font, so a later call tries again.
    if (!layoutFont)
        return nullptr;
    TextLayout(*entry, *layoutFont).Run();
    // Entries are held by pointer, so growth of the vector does not move those already handed out.
    gEntries.push_back(std::move(entry));
    return gEntries.back().get();
}

void TextRendering::Cleanup()
{
    const int32_t frame = GetCurrentFrame();
    // Backwards, so that erasing an entry does not shift those still to be checked.
    for (size_t i = gEntries.size(); i-- > 0;) {
        VORNA_PROFILE("TextRendering.Cleanup", Render);
        if (frame - gEntries[i]->m_LastUsedFrame > kFramesKept)
            gEntries.erase(gEntries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TextRendering::ClearCache()
{
    while (!gEntries.empty())
        gEntries.pop_back();
}

size_t TextRendering::GetEntryCount()
{
    return gEntries.size();
}

size_t TextRendering::GetLayoutCount()
{
    return gLayoutCount;
}

} // namespace Vorna
