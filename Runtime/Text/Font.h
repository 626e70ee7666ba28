#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Vorna {

class Material;
class Texture;

/// One glyph of a font: where it sits in the font's texture and where its quad goes relative to the pen.
struct CharacterInfo {
    static constexpr const char* kTypeName = "CharacterInfo";

    template <class Visitor> void Transfer(Visitor& transfer);

    int32_t index = -1; ///< After case conversion and the start offset; -1 in stored data means the list position.
    Rectf uv;           ///< In texture coordinates, v up.
    Rectf vert;         ///< In font units, y up; the height is normally negative.
    float width = 0;    ///< The advance, in font units.
};

/// The pair kerning of two character codes: extra advance before `second` when it follows `first`.
struct KerningPair {
    uint16_t first = 0;
    uint16_t second = 0;
    float value = 0;
};

/// Maps characters to glyphs of a font texture: a bitmap font with a rectangle per glyph, or a grid font whose
/// texture is a regular grid of equal cells. The derived lookup tables exist once `OnAfterLoad` has run. A font with
/// no usable texture measures with scale 1. Main thread only.
class Font final : public NamedObject {
    VORNA_CLASS(Font, NamedObject)

public:
    enum class CaseConversion : int32_t { None = 0, Upper = 1, Lower = 2 };

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void OnAfterLoad(LoadMode mode) override;

    /// The glyph index of a character: case conversion, then minus the start offset.
    int32_t ConvertCase(int32_t character) const;
    /// Zero rectangles when the font has no glyph for it.
    void GetCharacterInfo(int32_t character, Rectf& vert, Rectf& uv) const;
    float GetCharacterWidth(int32_t character) const;
    /// Of a tab for grid fonts, of a space otherwise; callers multiply it by their tab size.
    float GetSpaceWidth() const;
    bool HasCharacter(int32_t character) const;
    /// Font units per texel: 1 for bitmap fonts, the inverse of a grid cell's width in texels for grid fonts.
    float GetPixelScale() const;
    /// Nothing when the font has no kerning for the pair.
    std::optional<float> FindKerning(uint16_t first, uint16_t second) const;
    bool HasKerning() const { return !m_KerningValues.empty(); }

    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    bool IsGridFont() const { return m_GridFont; }
    PPtr<Material> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<Material> material) { m_DefaultMaterial = material; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    /// Added where the GUI draws text. Not stored.
    Vector2f GetHackedOffset() const { return m_HackedOffset; }
    void SetHackedOffset(Vector2f offset) { m_HackedOffset = offset; }

    /// What a data builder fills before storing the font; `OnAfterLoad` then rebuilds the lookups.
    struct Layout {
        int32_t asciiStartOffset = 0;
        int32_t countX = 16;
        int32_t countY = 16;
        float kerning = 1;
        float lineSpacing = 0.1f;
        std::vector<std::pair<int32_t, float>> perCharacterKerning;
        CaseConversion convertCase = CaseConversion::None;
        std::vector<CharacterInfo> characters;
        std::vector<KerningPair> kerningPairs; ///< Any order.
        bool gridFont = true;
    };
    void SetLayout(Layout layout);

    /// Called for every loaded font whose after-load call may have changed its glyphs, so that text built from it is
    /// built again. Set once by the code that owns such text.
    static void SetFontChangedCallback(void (*callback)());

    static constexpr int32_t kCachedGlyphCount = 256;

private:
    const CharacterInfo* FindGlyph(int32_t index) const;
    void RebuildLookups();

    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontCountX = 16;
    int32_t m_FontCountY = 16;
    float m_Kerning = 1;
    float m_LineSpacing = 0.1f;
    std::vector<std::pair<int32_t, float>> m_PerCharacterKerning;
    int32_t m_ConvertCase = 0; ///< A `CaseConversion`.
    PPtr<Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    using CodePair = std::pair<uint16_t, uint16_t>;
    std::vector<std::pair<CodePair, float>> m_KerningValues; ///< Sorted by the first code, then the second.
    bool m_GridFont = true;

    Vector2f m_HackedOffset;
    std::map<int32_t, float> m_CharacterKerning;
    std::vector<CharacterInfo> m_GlyphCache;     ///< Indices 0 to 255.
    std::map<int32_t, CharacterInfo> m_GlyphMap; ///< Indices above 255.
};

/// Older text components stored their line spacing as a distance added to the font's; this gives the factor that
/// replaced it. A font without spacing keeps the factor 1.
float ConvertStoredLineSpacing(float stored, float fontSpacing);

/// The built-in font, looked up once and then kept; looked up again while it cannot be found. Null without it.
Font* GetDefaultFont();

} // namespace Vorna
