/*
 * Paints small textures from formulas rather than image files. One shared loop visits the texels
 * and asks a colour function about each, passing the offset from the middle, so the shapes are
 * centred and independent of texel indices. The painters differ only in size, mip levels and that
 * function.
 */
#include "BuiltinResources/DefaultTextures.h"

#include "Runtime/Graphics/Texture2D.h"

namespace Vorna {
namespace {

constexpr int32_t kNoticeWidth = 256;
constexpr int32_t kNoticeHeight = 64;

/// `getColor` takes the offset of a texel's centre from the middle, in texels.
void Paint(Texture2D& texture, int32_t width, int32_t height, TextureInitFlags flags, auto getColor)
{
    texture.InitTexture(width, height, TextureFormat::ARGB32, flags);
    texture.SetWrapMode(TextureWrapMode::Clamp);
    std::vector<ColorRGBA> colors;
    for (int32_t y = 0; y < height; ++y) {
        // For a width of 128 the offsets run from -63.5 to 63.5, so no texel lies exactly in the
        // middle. Rows go from the bottom up, hence positive y is up.
        for (int32_t x = 0; x < width; ++x)
            colors.push_back(getColor(Vector2f(x - (width - 1) * 0.5f, y - (height - 1) * 0.5f)));
    }
    texture.SetPixels({0, 0, width, height}, colors);
    // Must follow SetPixels, as the smaller levels are derived from these texels.
    texture.RebuildMipMaps();
}

/// 1 in the middle, and 0 from the outermost texels on: clamping repeats those for ever.
float GetNearnessToMiddle(Vector2f offset, int32_t side)
{
    // For a side of 64 the radius is 31.5, which is the offset of the outermost texel centres.
    return Clamp01(1 - Magnitude(offset) / ((side - 1) * 0.5f));
}

} // namespace

void PaintSpotCookie(Texture2D& texture)
{
    constexpr int32_t kSide = 128;
    // A share of the radius: the disc is solid up to 65% of it, about 41 of 63.5 texels, and fades
    // over the rest.
    constexpr float kRimWidth = 0.35f;
    // Without mip levels, whose borders would not be dark.
    Paint(texture, kSide, kSide, TextureInitFlags::None, [](Vector2f offset) {
        return ColorRGBA(1, 1, 1, SmoothStep(0, 1, Clamp01(GetNearnessToMiddle(offset, kSide) / kRimWidth)));
    });
}

void PaintParticle(Texture2D& texture)
{
    constexpr int32_t kSide = 64;
    Paint(texture, kSide, kSide, TextureInitFlags::MipMaps,
          [](Vector2f offset) { return ColorRGBA::kWhite * SmoothStep(0, 1, GetNearnessToMiddle(offset, kSide)); });
}

void PaintExitNotice(Texture2D& texture)
{
    static constexpr std::string_view kRows[] = {
        "###  ##  ##   ###  #    ### # # ### ###", "#   #   #      #  # #   #   # #  #   # ",
        "##   #  #      #  # #   ##   #   #   # ", "#     # #      #  # #   #   # #  #   # ",
        "### ##   ##    #   #    ### # # ###  # ",
    };
    constexpr float kDotSize = 5;
    Paint(texture, kNoticeWidth, kNoticeHeight, TextureInitFlags::None, [](Vector2f offset) {
        // Texels left of the text give a negative column, which turns into a huge size_t and fails
        // the size test below; the same holds for rows above it.
        const size_t column = FloorfToInt(kRows[0].size() * 0.5f + offset.x / kDotSize);
        // Subtracted, because y grows upwards while the rows are listed from the top.
        const size_t row = FloorfToInt(std::size(kRows) * 0.5f - offset.y / kDotSize);
        // The row is tested first, so that kRows is not read out of range.
        return ColorRGBA(1, 1, 1, row < std::size(kRows) && column < kRows[row].size() && kRows[row][column] == '#');
    });
}

void PaintExitNoticePanel(Texture2D& texture)
{
    constexpr float kCornerRadius = 14;
    constexpr float kOpacity = 0.7f;
    Paint(texture, kNoticeWidth, kNoticeHeight, TextureInitFlags::None, [](Vector2f offset) {
        // The centre of the corner's arc, (114, 18). Taking absolute offsets lets one corner stand
        // for all four.
        const Vector2f corner(kNoticeWidth / 2 - kCornerRadius, kNoticeHeight / 2 - kCornerRadius);
        const Vector2f pastCorner = Max(Vector2f(Abs(offset.x), Abs(offset.y)) - corner, Vector2f(0, 0));
        // Fades over one texel: at the right edge, 127.5 is 13.5 past the centre, so half the
        // opacity remains; one texel further in it is full.
        return ColorRGBA(0, 0, 0, kOpacity * Clamp01(kCornerRadius - Magnitude(pastCorner)));
    });
}

} // namespace Vorna
