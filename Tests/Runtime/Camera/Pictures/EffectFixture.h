#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ImageEffects/Blit.h"
#include "Runtime/Camera/ImageEffects/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Scene/SceneFixture.h"

#include <list>

namespace Vorna {

/// Adds what the tests of a camera's effects share.
class EffectFixture : public SceneFixture {
protected:
    using Step = std::function<void(RenderTexture* source, RenderTexture* destination)>;
    using Tint = std::function<ColorRGBA(const ColorRGBA&)>;

    /// Fills the view with four colours, by which one sees which way up a picture is.
    static void AddQuarters()
    {
        for (const auto& [center, color] : kQuarters)
            AddWall(MakeUnlitMaterial(color), {center.x, center.y, 0}, 1);
    }

    /// Looks at the pixels that meet in the centre of `area`, so that a shift by one shows, or at those a margin away.
    static void ExpectQuarters(const Picture& picture, const Tint& tint = std::identity(),
                               const DeviceRect& area = {0, 0, 64, 64}, int32_t margin = 0)
    {
        for (const auto& [center, color] : kQuarters) {
            const int32_t x = area.x + area.width / 2 + (center.x < 0 ? -1 - margin : margin);
            const int32_t y = area.y + area.height / 2 + (center.y < 0 ? -1 - margin : margin);
            EXPECT_THAT(picture.At(x, y), IsColor(tint(color))) << "at " << x << ", " << y;
        }
    }

    /// For blits: `stages` are the SetTexture commands of its one pass.
    static Material& MakeEffectMaterial(const std::string& stages)
    {
        return MakeMaterialFromText(R"(Properties { _MainTex ("", any) = "" {} }
            SubShader { Pass { ZTest Always Cull Off ZWrite Off )" +
                                    stages + "} }");
    }

    ImageFilter& AddFilter(Step step, int32_t queue = 0)
    {
        ImageFilter& filter = m_Filters.emplace_back(std::move(step), queue);
        m_Camera.GetImageFilters().AddFilter(filter);
        return filter;
    }

    ImageFilter& AddFilter(const std::string& stages, int32_t queue = 0)
    {
        Material& material = MakeEffectMaterial(stages);
        return AddFilter([&material](auto* source, auto* destination) { Blit(source, destination, material); }, queue);
    }

    static RenderTexture& MakeTarget(bool isPowerOfTwo, int32_t side = 64)
    {
        RenderTexture& target = MakeObject<RenderTexture>();
        target.SetWidth(side);
        target.SetHeight(side);
        target.SetIsPowerOfTwo(isPowerOfTwo);
        return target;
    }

    /// Direct3D shades the corners of pixels, which moves a projected texture by half of one.
    static constexpr int32_t kProjectionMargin = 1;

    static ColorRGBA Invert(const ColorRGBA& color) { return kWhite - color; }
    static inline const std::string kInvert = "SetTexture [_MainTex] { combine one - texture }";

private:
    struct Filter final : ImageFilter {
        Filter(Step step, int32_t queue) : step(std::move(step)), queue(queue) {}
        void RenderImage(RenderTexture* source, RenderTexture* destination) override { step(source, destination); }
        int32_t GetQueue() const override { return queue; }

        Step step;
        int32_t queue;
    };

    static constexpr std::pair<Vector2f, ColorRGBA> kQuarters[] = {
        {{-0.5f, 0.5f}, kRed}, {{0.5f, 0.5f}, kGreen}, {{-0.5f, -0.5f}, kBlue}, {{0.5f, -0.5f}, kYellow}};

    std::list<Filter> m_Filters;
};

} // namespace Vorna
