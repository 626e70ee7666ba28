#pragma once

#include <span>
#include <string>

namespace Vorna {

class Font;
class Texture2D;

/// What to rasterise of a font file, and at which size.
struct FontBakingRequest {
    std::string path;
    int32_t pixelSize = 14;
    std::span<const char32_t> extraCodes; ///< Besides 32 to 255.
};

/// Rasterises the glyphs into an Alpha8 atlas, a texel of padding around each, and fills the font with their
/// rectangles, advances, line height and pair kerning, all in pixels. The font's texture and material are left to the
/// caller. A file that cannot be read ends the program.
void BakeFont(const FontBakingRequest& request, Font& font, Texture2D& atlas);

} // namespace Vorna
