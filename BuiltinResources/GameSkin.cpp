#include "BuiltinResources/GameSkin.h"

#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"

#include <string>
#include <vector>

namespace Vorna {
namespace {

enum class Mark { None, Check, TitleBar };

/// A rounded panel with an edge of one texel: the stretchable middle is plain, so that it scales without seams.
struct SkinImage {
    std::string_view name; ///< As the table of built-in resources spells it.
    int32_t width, height;
    ColorRGBA fill;
    ColorRGBA edge;
    Mark mark = Mark::None;
    /// A toggle's box fills only its top left; the rest, which the style stretches, stays clear.
    int32_t boxSide = 0;
};

constexpr ColorRGBA kEdge{0.75f, 0.75f, 0.8f, 0.9f};
constexpr ColorRGBA kBrightEdge{1, 1, 1, 1};
constexpr ColorRGBA kOnEdge{0.55f, 0.9f, 0.55f, 1};

constexpr SkinImage kImages[] = {
    {"box", 16, 16, {0.1f, 0.1f, 0.12f, 0.65f}, {0.6f, 0.6f, 0.65f, 0.6f}},
    {"button active", 16, 16, {0.16f, 0.16f, 0.2f, 0.95f}, kBrightEdge},
    {"button hover", 16, 16, {0.42f, 0.42f, 0.5f, 0.95f}, kBrightEdge},
    {"button on hover", 16, 16, {0.3f, 0.48f, 0.3f, 0.95f}, kBrightEdge},
    {"button on", 16, 16, {0.22f, 0.38f, 0.22f, 0.95f}, kOnEdge},
    {"button", 16, 16, {0.3f, 0.3f, 0.36f, 0.95f}, kEdge},
    {"horizontal scrollbar thumb", 16, 12, {0.45f, 0.45f, 0.5f, 1}, kEdge},
    {"horizontal scrollbar", 16, 12, {0.12f, 0.12f, 0.14f, 0.8f}, {0.4f, 0.4f, 0.45f, 0.8f}},
    {"horizontalslider", 16, 6, {0.12f, 0.12f, 0.14f, 0.8f}, {0.4f, 0.4f, 0.45f, 0.8f}},
    {"slider thumb active", 10, 12, {0.7f, 0.7f, 0.75f, 1}, kBrightEdge},
    {"slider thumb", 10, 12, {0.5f, 0.5f, 0.55f, 1}, kEdge},
    {"slidert humb hover", 10, 12, {0.6f, 0.6f, 0.65f, 1}, kBrightEdge},
    {"toggle active", 16, 16, {0.16f, 0.16f, 0.2f, 0.95f}, kBrightEdge, Mark::None, 14},
    {"toggle hover", 16, 16, {0.42f, 0.42f, 0.5f, 0.95f}, kBrightEdge, Mark::None, 14},
    {"toggle on hover", 16, 16, {0.42f, 0.42f, 0.5f, 0.95f}, kBrightEdge, Mark::Check, 14},
    {"toggle on", 16, 16, {0.3f, 0.3f, 0.36f, 0.95f}, kOnEdge, Mark::Check, 14},
    {"toggle on active", 16, 16, {0.16f, 0.16f, 0.2f, 0.95f}, kBrightEdge, Mark::Check, 14},
    {"toggle", 16, 16, {0.3f, 0.3f, 0.36f, 0.95f}, kEdge, Mark::None, 14},
    {"vertical scrollbar thumb", 12, 16, {0.45f, 0.45f, 0.5f, 1}, kEdge},
    {"vertical scrollbar", 12, 16, {0.12f, 0.12f, 0.14f, 0.8f}, {0.4f, 0.4f, 0.45f, 0.8f}},
    {"verticalslider", 6, 16, {0.12f, 0.12f, 0.14f, 0.8f}, {0.4f, 0.4f, 0.45f, 0.8f}},
    {"window on", 32, 32, {0.14f, 0.14f, 0.17f, 0.92f}, kBrightEdge, Mark::TitleBar},
    {"window", 32, 32, {0.12f, 0.12f, 0.15f, 0.85f}, kEdge, Mark::TitleBar},
    {"textfield", 16, 16, {0.05f, 0.05f, 0.06f, 0.9f}, {0.45f, 0.45f, 0.5f, 0.9f}},
    {"textfield on", 16, 16, {0.05f, 0.05f, 0.06f, 0.95f}, kOnEdge},
    {"textfield hover", 16, 16, {0.08f, 0.08f, 0.1f, 0.95f}, kBrightEdge},
};

constexpr float kCornerRadius = 3;
constexpr int32_t kTitleBarHeight = 16;

/// 1 inside the rounded rectangle, 0 outside, with the corners cut round.
float GetCoverage(float x, float y, int32_t width, int32_t height)
{
    const float dx = std::max({kCornerRadius - x, x - (width - 1 - kCornerRadius), 0.0f});
    const float dy = std::max({kCornerRadius - y, y - (height - 1 - kCornerRadius), 0.0f});
    return Clamp01(kCornerRadius + 0.5f - std::sqrt(dx * dx + dy * dy));
}

bool IsOnEdge(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The rim of the rounded shape: covered, with an uncovered neighbour one texel further out.
    return GetCoverage(float(x), float(y), width, height) > 0 &&
           (x == 0 || y == 0 || x == width - 1 || y == height - 1 ||
            GetCoverage(float(x - 1), float(y - 1), width, height) == 0 ||
            GetCoverage(float(x + 1), float(y + 1), width, height) == 0);
}

/// A tick, two texels thick, through the middle of a 16-texel box.
bool IsChecked(int32_t x, int32_t rowFromTop)
{
    const int32_t below = x <= 7 ? rowFromTop - (x + 3) : rowFromTop - (17 - x);
    return x >= 4 && x <= 12 && (below == 0 || below == 1);
}

void PaintSkinImage(Texture2D& texture, const SkinImage& image)
{
    texture.InitTexture(image.width, image.height, TextureFormat::ARGB32, TextureInitFlags::None);
    texture.SetWrapMode(TextureWrapMode::Clamp);
    std::vector<ColorRGBA> colors;
    for (int32_t y = 0; y < image.height; ++y) {
        // Rows go from the lowest up; the GUI shows the top row at the top.
        const int32_t rowFromTop = image.height - 1 - y;
        for (int32_t x = 0; x < image.width; ++x) {
            const int32_t width = image.boxSide ? image.boxSide : image.width;
            const int32_t height = image.boxSide ? image.boxSide : image.height;
            // Counted so that a box sits at the top.
            const int32_t boxY = y - (image.height - height);
            if (x >= width || boxY < 0) {
                colors.push_back(ColorRGBA(0, 0, 0, 0));
                continue;
            }
            ColorRGBA color = IsOnEdge(x, boxY, width, height) ? image.edge : image.fill;
            if (image.mark == Mark::TitleBar && rowFromTop > 0 && rowFromTop < kTitleBarHeight && color == image.fill)
                color = Lerp(image.fill, image.edge, 0.25f);
            if (image.mark == Mark::Check && IsChecked(x, rowFromTop))
                color = ColorRGBA::kWhite;
            color.a *= GetCoverage(float(x), float(boxY), width, height);
            colors.push_back(color);
        }
    }
    texture.SetPixels({0, 0, image.width, image.height}, colors);
}

} // namespace

void StoreGameSkin(DataFile& file)
{
    for (const SkinImage& image : kImages) {
        const std::string resourceName = "GameSkin/" + std::string(image.name) + ".png";
        Texture2D* texture = CreateObject<Texture2D>();
        texture->SetName(image.name);
        PaintSkinImage(*texture, image);
        file.Add(*texture, BuiltinReference(ClassID::Texture2D, resourceName).pathID);
        DestroyObject(texture);
    }

    const StoredReference script = BuiltinReference(ClassID::MonoScript, "GUISkin");
    file.Add(ClassID::MonoScript, script.pathID)
        .Set("m_Name", "GUISkin")
        .Set("m_ClassName", "GUISkin")
        .Set("m_AssemblyIdentifier", std::string(kEngineAssemblyIdentifier));
    // Its fields are the script's own: the skin is the game skin as the class makes it.
    file.Add(ClassID::MonoBehaviour, BuiltinReference(ClassID::MonoBehaviour, "GameSkin/GameSkin.guiskin").pathID)
        .Set("m_Script", script)
        .Set("m_Name", "GameSkin");
}

} // namespace Vorna
