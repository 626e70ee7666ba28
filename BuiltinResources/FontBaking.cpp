/*
 * Turns a font file into a texture atlas and the layout data that text drawing needs, using
 * FreeType. Glyphs are rasterised into bitmaps of their own, then packed, then painted, and only
 * then described. Packing writes each glyph's place into its bitmap and yields the atlas height,
 * and both painting and the texture rectangles depend on these. Atlas places count from the top,
 * texture rows from the bottom, so both later steps flip them in the same way.
 */
#include "BuiltinResources/FontBaking.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Tools/DataBuilder/Field.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <vector>

namespace Vorna {
namespace {

constexpr char32_t kFirstCode = 32;
constexpr char32_t kLastCachedCode = 255;
constexpr int32_t kAtlasWidth = 256;
// Keeps filtered sampling at a glyph's border from picking up its neighbour.
constexpr int32_t kPadding = 1;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

/// One rasterised glyph, its coverage rows top down.
struct GlyphBitmap {
    char32_t code = 0;
    FT_UInt glyphIndex = 0;
    int32_t width = 0;
    int32_t rows = 0;
    // Pixels from the pen position to the bitmap's left column; may be negative.
    int32_t left = 0;
    // Pixels from the baseline up to the bitmap's top row.
    int32_t top = 0;
    float advance = 0;
    std::vector<uint8_t> coverage;
    int32_t atlasX = 0; ///< Top-down placement in the atlas.
    int32_t atlasY = 0;
};

// FreeType measures in 64ths of a pixel. Adding 32 before the shift rounds to the nearest: 100
// gives 2, and -40 gives -1.
int32_t ToPixels(FT_Pos value)
{
    return static_cast<int32_t>((value + 32) >> 6);
}

// A code that the font lacks comes back with glyph index 0, which BakeFont uses to drop it. A
// glyph that fails to load keeps its index, with no size and no advance.
GlyphBitmap Rasterise(FT_Face face, char32_t code)
{
    GlyphBitmap bitmap{.code = code, .glyphIndex = FT_Get_Char_Index(face, code)};
    if (!bitmap.glyphIndex || FT_Load_Glyph(face, bitmap.glyphIndex, FT_LOAD_RENDER) != 0)
        return bitmap;
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied out.
    const FT_GlyphSlot slot = face->glyph;
    bitmap.width = static_cast<int32_t>(slot->bitmap.width);
    bitmap.rows = static_cast<int32_t>(slot->bitmap.rows);
    bitmap.left = slot->bitmap_left;
    bitmap.top = slot->bitmap_top;
    bitmap.advance = static_cast<float>(ToPixels(slot->advance.x));
    for (int32_t row = 0; row < bitmap.rows; ++row) {
        // Pitch is the distance in bytes between rows and can differ from the width, so rows are
        // copied one by one into a tight array.
        const uint8_t* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
        bitmap.coverage.insert(bitmap.coverage.end(), source, source + bitmap.width);
    }
    return bitmap;
}

/// Shelves from the top; the height is the power of two that holds them.
int32_t Pack(std::vector<GlyphBitmap>& bitmaps)
{
    int32_t x = kPadding, y = kPadding, shelfHeight = 0;
    for (GlyphBitmap& bitmap : bitmaps) {
        // The right padding counts too: a glyph 10 wide still fits at x = 245, but at 246 it
        // starts a new shelf.
        if (x + bitmap.width + kPadding > kAtlasWidth) {
            x = kPadding;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        bitmap.atlasX = x;
        bitmap.atlasY = y;
        x += bitmap.width + kPadding;
        shelfHeight = std::max(shelfHeight, bitmap.rows);
    }
    // Counts the last, still open shelf and the padding under it. A need of 100 texels gives 128.
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(y + shelfHeight + kPadding)));
}

void PaintAtlas(const std::vector<GlyphBitmap>& bitmaps, int32_t height, Texture2D& atlas)
{
    std::vector<ColorRGBA> texels(size_t(kAtlasWidth) * height, ColorRGBA(1, 1, 1, 0));
    for (const GlyphBitmap& bitmap : bitmaps) {
        for (int32_t row = 0; row < bitmap.rows; ++row) {
            // Texture rows count from the bottom.
            const int32_t textureRow = height - 1 - (bitmap.atlasY + row);
            // With a height of 128, the top row of a glyph at atlasY 1 lands in texture row 126.
            for (int32_t column = 0; column < bitmap.width; ++column)
                texels[size_t(textureRow) * kAtlasWidth + bitmap.atlasX + column].a =
                    bitmap.coverage[size_t(row) * bitmap.width + column] / 255.0f;
        }
    }
    atlas.InitTexture(kAtlasWidth, height, TextureFormat::Alpha8, TextureInitFlags::None);
    atlas.SetWrapMode(TextureWrapMode::Clamp);
    atlas.SetPixels({0, 0, kAtlasWidth, height}, texels);
}

// Texture rectangles are fractions of the atlas, from the bottom left. Vertices are in pixels from
// the top of the line, with y up, so the height is negative and the glyph hangs down. With an
// ascender of 13 and a top of 10, a glyph starts at -3; 10 rows at atlasY 1 in a height of 128
// start at v = 117/128.
CharacterInfo DescribeGlyph(const GlyphBitmap& bitmap, int32_t atlasHeight, int32_t ascender)
{
    const float width = kAtlasWidth;
    const float height = static_cast<float>(atlasHeight);
    return {
        .index = static_cast<int32_t>(bitmap.code),
        .uv = {bitmap.atlasX / width, (atlasHeight - bitmap.atlasY - bitmap.rows) / height, bitmap.width / width,
               bitmap.rows / height},
        .vert = {static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - ascender),
                 static_cast<float>(bitmap.width), static_cast<float>(-bitmap.rows)},
        .width = bitmap.advance,
    };
}

std::vector<KerningPair> ReadKerning(FT_Face face, const std::vector<GlyphBitmap>& bitmaps)
{
    std::vector<KerningPair> pairs;
    if (!FT_HAS_KERNING(face))
        return pairs;
    // Order matters in kerning, so each glyph is tried both before and after every other one, and
    // with itself.
    for (const GlyphBitmap& first : bitmaps) {
        for (const GlyphBitmap& second : bitmaps) {
            FT_Vector delta{};
            // Codes above 0xFFFF are passed over because a pair holds 16-bit codes, and the casts
            // below would cut them.
            if (first.code > 0xFFFF || second.code > 0xFFFF ||
                FT_Get_Kerning(face, first.glyphIndex, second.glyphIndex, FT_KERNING_DEFAULT, &delta) != 0 ||
                delta.x == 0)
                continue;
            pairs.push_back({static_cast<uint16_t>(first.code), static_cast<uint16_t>(second.code),
                             static_cast<float>(ToPixels(delta.x))});
        }
    }
    // Deltas under half a pixel round to 0 and would move nothing.
    std::erase_if(pairs, [](const KerningPair& pair) { return pair.value == 0; });
    return pairs;
}

} // namespace

void BakeFont(const FontBakingRequest& request, Font& font, Texture2D& atlas)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        FailToBuild("the font library cannot start");
    // Declared before the face, so it is released after it: closing the library also closes its
    // faces.
    const LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), request.path.c_str(), 0, &rawFace) != 0)
        FailToBuild("cannot read the font '" + request.path + "'");
    const FaceHandle face(rawFace);
    // A width of 0 means the same as the height. This must come before rasterising and before the
    // size metrics are read.
    FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(request.pixelSize));

    std::vector<GlyphBitmap> bitmaps;
    for (char32_t code = kFirstCode; code <= kLastCachedCode; ++code)
        bitmaps.push_back(Rasterise(face.get(), code));
    // Duplicates are not removed, so extra codes should lie outside the range above.
    for (const char32_t code : request.extraCodes)
        bitmaps.push_back(Rasterise(face.get(), code));
    // Done before packing, so that absent characters take no room and get no entry. A space stays:
    // it has a glyph, with an advance but no coverage.
    std::erase_if(bitmaps, [](const GlyphBitmap& bitmap) { return bitmap.glyphIndex == 0; });

    const int32_t atlasHeight = Pack(bitmaps);
    PaintAtlas(bitmaps, atlasHeight, atlas);

    // Every glyph is placed against this one rounded value, which keeps their baselines level.
    const int32_t ascender = ToPixels(face->size->metrics.ascender);
    Font::Layout layout;
    layout.gridFont = false;
    layout.kerning = 1;
    layout.lineSpacing = static_cast<float>(ToPixels(face->size->metrics.height));
    for (const GlyphBitmap& bitmap : bitmaps)
        layout.characters.push_back(DescribeGlyph(bitmap, atlasHeight, ascender));
    layout.kerningPairs = ReadKerning(face.get(), bitmaps);
    font.SetLayout(std::move(layout));
}

} // namespace Vorna
