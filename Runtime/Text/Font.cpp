/*
 * Resolves character codes to glyph rectangles, advances and pair kerning for text layout.
 * Transfer or SetLayout fills the stored members, and RebuildLookups derives from them the
 * per-character factors, the glyph cache and map, and the sorted kerning list that the queries
 * read. Glyph queries first pass the character through ConvertCase, so those tables are keyed by
 * converted index, not by character code. A grid font then computes its answer from the cell
 * counts, while a bitmap font goes through FindGlyph.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr std::string_view kDefaultFontName = "Arial Rounded Bold.ttf";
constexpr int32_t kTab = 9;
constexpr int32_t kSpace = 32;

void (*gFontChangedCallback)() = nullptr;

} // namespace

template <class Visitor> void CharacterInfo::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    // In version 1 data the quad's width doubles as the advance: a quad 7 units wide moves the pen
    // by 7.
    if (transfer.IsOldVersion(1))
        width = vert.width;
}

template <class Visitor> void Font::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning", MetaFlags::Derived);
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_CharacterRects, "m_CharacterRects", MetaFlags::Hidden);
    transfer.Transfer(m_Texture, "m_Texture", MetaFlags::Hidden);
    transfer.TransferWithTypeName(m_KerningValues, "m_KerningValues", "map", MetaFlags::Hidden);
    // Stored files have no alignment after this bool.
    transfer.Transfer(m_GridFont, "m_GridFont", MetaFlags::Hidden);
    // The first version stored the spacing less one line.
    if (transfer.IsOldVersion(1))
        m_LineSpacing += 1;
}

VORNA_REGISTER_CLASS(Font);

void Font::Reset()
{
    Super::Reset();
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_Kerning = 1;
    m_LineSpacing = 0.1f;
    m_PerCharacterKerning.clear();
    m_ConvertCase = static_cast<int32_t>(CaseConversion::None);
    m_DefaultMaterial = nullptr;
    m_CharacterRects.clear();
    m_Texture = nullptr;
    m_KerningValues.clear();
}

void Font::SetLayout(Layout layout)
{
    m_AsciiStartOffset = layout.asciiStartOffset;
    m_FontCountX = layout.countX;
    m_FontCountY = layout.countY;
    m_Kerning = layout.kerning;
    m_LineSpacing = layout.lineSpacing;
    m_PerCharacterKerning = std::move(layout.perCharacterKerning);
    m_ConvertCase = static_cast<int32_t>(layout.convertCase);
    m_CharacterRects = std::move(layout.characters);
    // Pairs may arrive unsorted or repeated; RebuildLookups below puts them in order and drops the
    // repeats.
    m_KerningValues.clear();
    for (const KerningPair& pair : layout.kerningPairs)
        m_KerningValues.push_back({{pair.first, pair.second}, pair.value});
    m_GridFont = layout.gridFont;
    RebuildLookups();
}

void Font::SetFontChangedCallback(void (*callback)())
{
    gFontChangedCallback = callback;
}

void Font::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    RebuildLookups();
    // The lookups are rebuilt before the callback, so text that it builds again reads the new
    // glyphs. A load with the FromDisk flag does not notify.
    if (!HasAny(mode, LoadMode::FromDisk) && gFontChangedCallback)
        gFontChangedCallback();
}

void Font::RebuildLookups()
{
    m_CharacterKerning.clear();
    // Keys are shifted by the start offset to match what ConvertCase returns: with an offset of
    // 32, code 65 is found under 33.
    for (const auto& [code, factor] : m_PerCharacterKerning)
        m_CharacterKerning.emplace(code - m_AsciiStartOffset, factor);

    // A map keeps its first entry for a repeated pair; lookups halve the sorted list.
    std::map<CodePair, float> kerning;
    for (const auto& [pair, value] : m_KerningValues)
        kerning.emplace(pair, value);
    m_KerningValues.assign(kerning.begin(), kerning.end());

    m_GlyphCache.assign(kCachedGlyphCount, CharacterInfo{});
    m_GlyphMap.clear();
    for (size_t position = 0; position < m_CharacterRects.size(); ++position) {
        CharacterInfo& glyph = m_CharacterRects[position];
        if (glyph.index == -1)
            glyph.index = static_cast<int32_t>(position);
        // Below -1 a stored index names nothing, and would reach before the cache.
        if (glyph.index < 0)
            continue;
        // Both tables hold copies. For a repeated index the cache keeps the last record, the map
        // the first.
        if (glyph.index < kCachedGlyphCount)
            m_GlyphCache[glyph.index] = glyph;
        else
            m_GlyphMap.emplace(glyph.index, glyph);
    }
}

// Only ASCII letters change case, and an m_ConvertCase value other than Upper or Lower leaves the
// character alone. With Upper and an offset of 32, 'a' (97) becomes 65 and then 33. A character
// below the offset gives a negative index.
int32_t Font::ConvertCase(int32_t character) const
{
    if (m_ConvertCase == static_cast<int32_t>(CaseConversion::Upper) && character >= 'a' && character <= 'z')
        character += 'A' - 'a';
    else if (m_ConvertCase == static_cast<int32_t>(CaseConversion::Lower) && character >= 'A' && character <= 'Z')
        character += 'a' - 'A';
    return character - m_AsciiStartOffset;
}

const CharacterInfo* Font::FindGlyph(int32_t index) const
{
    if (index < 0)
        return nullptr;
    // The size test covers a font whose lookups have not been built, when the cache is empty. Once
    // built, a gap in the cache yields a default record with zero rectangles and width, not null.
    if (index < kCachedGlyphCount)
        return std::cmp_less(index, m_GlyphCache.size()) ? &m_GlyphCache[index] : nullptr;
    const auto found = m_GlyphMap.find(index);
    return found != m_GlyphMap.end() ? &found->second : nullptr;
}

void Font::GetCharacterInfo(int32_t character, Rectf& vert, Rectf& uv) const
{
    const int32_t index = ConvertCase(character);
    if (m_GridFont) {
        // Stored counts below 1 count as 1, rather than dividing by zero.
        const int32_t columns = std::max(m_FontCountX, 1);
        const int32_t rows = std::max(m_FontCountY, 1);
        vert = {0, 0, 1, -1};
        // Cells are numbered from the top left, row by row, while v runs upwards. In a 16 by 16
        // grid, index 33 is column 1 of row 2, so left is 0.0625, top 0.875 and bottom 0.8125.
        const int32_t column = index % columns;
        const int32_t row = index / columns;
        const float cellWidth = 1.0f / columns;
        const float cellHeight = 1.0f / rows;
        const float left = column * cellWidth;
        const float right = left + cellWidth;
        const float top = 1 - row * cellHeight;
        const float bottom = top - cellHeight;
        uv = {left, bottom, right - left, top - bottom};
        return;
    }
    const CharacterInfo* glyph = FindGlyph(index);
    vert = glyph ? glyph->vert : Rectf();
    uv = glyph ? glyph->uv : Rectf();
}

float Font::GetCharacterWidth(int32_t character) const
{
    const int32_t index = ConvertCase(character);
    if (m_GridFont) {
        // Grid cells have no width of their own: the advance is m_Kerning, scaled by the
        // character's factor if it has one.
        const auto found = m_CharacterKerning.find(index);
        return found != m_CharacterKerning.end() ? m_Kerning * found->second : m_Kerning;
    }
    const CharacterInfo* glyph = FindGlyph(index);
    return glyph ? glyph->width * m_Kerning : 0;
}

float Font::GetSpaceWidth() const
{
    return GetCharacterWidth(m_GridFont ? kTab : kSpace);
}

bool Font::HasCharacter(int32_t character) const
{
    const int32_t index = ConvertCase(character);
    if (index < 0)
        return false;
    // Multiplying in 64 bits keeps large stored counts from overflowing.
    if (m_GridFont)
        return int64_t(index) < int64_t(m_FontCountX) * m_FontCountY;
    // Gaps in the cache are zero-width records, so the width tells a glyph from a gap, and a
    // stored glyph of width 0 counts as absent. The map has no gaps, so there presence is enough.
    if (index < kCachedGlyphCount)
        return FindGlyph(index) && FindGlyph(index)->width != 0;
    return m_GlyphMap.contains(index);
}

float Font::GetPixelScale() const
{
    Texture* texture = m_Texture;
    if (!texture) {
        const Material* material = m_DefaultMaterial;
        texture = material ? material->GetTexture(FastPropertyName("_MainTex")) : nullptr;
        if (!texture) {
            LogError("Unable to find texture for font", this);
            return 1;
        }
    }
    if (!m_GridFont)
        return 1;
    // A texture narrower than its columns has no whole texel to a cell.
    const int32_t cellWidth = texture->GetDataWidth() / std::max(m_FontCountX, 1);
    // 256 texels over 16 columns make cells of 16 texels and a scale of 0.0625.
    return cellWidth > 0 ? 1.0f / cellWidth : 1;
}

std::optional<float> Font::FindKerning(uint16_t first, uint16_t second) const
{
    const CodePair key{first, second};
    // The binary search relies on the order that RebuildLookups gives the list. It stops at the
    // first pair not below the key, which may be a different pair, hence the check after it. Codes
    // are compared as given, without case conversion or offset.
    const auto found = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                                        [](const auto& entry, const CodePair& code) { return entry.first < code; });
    if (found == m_KerningValues.end() || found->first != key)
        return std::nullopt;
    return found->second;
}

float ConvertStoredLineSpacing(float stored, float fontSpacing)
{
    // A font spacing of 20 with a stored extra of 5 gives (20 + 5) / 20 = 1.25.
    return fontSpacing != 0 ? (fontSpacing + stored) / fontSpacing : 1;
}

Font* GetDefaultFont()
{
    static PPtr<Font> font;
    if (Font* cached = font)
        return cached;
    Font* found = GetBuiltinResource<Font>(kDefaultFontName);
    font = found;
    return found;
}

} // namespace Vorna
