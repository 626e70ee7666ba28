/*
 * Draws each sign as pen strokes: for each texel, the distance to the nearest stroke decides
 * between light ink, a soft dark halo and nothing. The result is one texture for each entry of
 * `kGlyphs`, so a new sign needs only a new entry.
 */
#include "Samples/Data/Font.h"

#include "Runtime/Utilities/Strings.h"
#include "Samples/Data/Assets.h"

namespace Vorna::Sample {
namespace {

/// A character, and then the strokes of a pen. Each two digits are a point of a grid that is 4 wide and 6 high.
constexpr std::string_view kGlyphs[] = {
    "A 0004264440 0242",
    "B 00063645443303 3342413000",
    "C 4536160501103041",
    "D 00062644422000",
    "E 46060040 0333",
    "F 460600 0333",
    "G 45361605011030414323",
    "H 0006 4046 0343",
    "I 1030 2026 1636",
    "J 4641301001",
    "K 0006 461340 0313",
    "L 060040",
    "M 0006234640",
    "N 00064046",
    "O 100105163645413010",
    "P 00063645433202",
    "Q 100105163645413010 2240",
    "R 00063645443303 2340",
    "S 453616050413334241301001",
    "T 0646 2620",
    "U 060110304146",
    "V 062046",
    "W 0610233046",
    "X 0046 0640",
    "Y 062346 2320",
    "Z 06460040",
    "0 100105163645413010",
    "1 152620 1030",
    "2 0516364544010040",
    "3 05163645443323 334241301001",
    "4 30360242",
    "5 460604344341301001",
    "6 36160501103041423303",
    "7 064610",
    "8 13040516364544331302011030414233",
    "9 10304145361605041343",
    ". 2020",
    "! 2622 2020",
    "- 1333",
    "/ 1036",
    "* 200416364420 0444 2420",
};

Vector2f ReadPoint(const std::string& stroke, size_t index)
{
    return Vector2f(stroke[index] - '0', stroke[index + 1] - '0');
}

float GetDistanceToInk(Vector2f point, const std::vector<std::string>& strokes)
{
    float nearest = kInfinity;
    for (const std::string& stroke : strokes) {
        // Each further point makes a segment with the one before: "0242" is a line from (0, 2) to
        // (4, 2).
        for (size_t i = 2; i < stroke.size(); i += 2) {
            const Vector2f start = ReadPoint(stroke, i - 2), line = ReadPoint(stroke, i) - start;
            // A dot such as "2020" is a line of length zero, hence `SafeDivide`.
            const float along = Clamp01(SafeDivide(Dot(point - start, line), SqrMagnitude(line)));
            nearest = Min(nearest, Magnitude(start + line * along - point));
        }
    }
    return nearest;
}

} // namespace

void AddFont(GameData& game)
{
    for (const std::string_view glyph : kGlyphs) {
        const std::vector<std::string> strokes = SplitString(glyph.substr(2), ' ');
        const auto paint = [&](Vector2f uv) {
            // The texture spans 10 units, from -3 to 7 across and from -2 to 8 up, which centres
            // the 4 by 6 grid.
            const float distance = GetDistanceToInk(uv * 10 - Vector2f(3, 2), strokes);
            // `Ramp` runs backwards here: the ink is full up to 0.4 from the stroke and gone at
            // 0.6, and the halo fades out at 1.7.
            return Lerp(Rgb(0x201028, 0.35f * Ramp(1.7f, 0.2f, distance)), Rgb(0xfff8e8), Ramp(0.6f, 0.4f, distance));
        };
        game.AddResource(ConcatStrings("Font/", glyph.substr(0, 1)), AddTexture(game.GetSharedAssets(), 64, paint));
    }
}

} // namespace Vorna::Sample
