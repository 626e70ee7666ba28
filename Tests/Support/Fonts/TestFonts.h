#pragma once

#include "Runtime/Text/Font.h"

namespace Vorna {

/// Every printable ASCII character is 8 x 10 with an advance of 10, its top 2 below the line's top; a space advances 5,
/// lines are 16 apart, "AV" kerns by -3, and code 300 has a glyph 7 wide. Glyph `c` has uv (c, 0, 1, 1).
struct BitmapTestFont {
    static constexpr float kAdvance = 10;
    static constexpr float kSpace = 5;
    static constexpr float kLineSpacing = 16;
    static constexpr float kKerningAV = -3;
};

/// A registered font with the glyphs above, its lookups built.
Font& MakeBitmapTestFont();

/// A grid font of `columns` x `rows` cells whose first cell holds `firstCode`.
Font& MakeGridTestFont(int32_t columns, int32_t rows, int32_t firstCode);

} // namespace Vorna
