#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

constexpr uint32_t kOwnLayer = 8;

class CameraComposition : public SceneFixture {
protected:
    static MeshRenderer& AddSmallWall(Material& material, const Vector3f& position, uint32_t layer = 0)
    {
        MeshRenderer& wall = AddWall(material, position, 0.5f);
        wall.GetGameObject().SetLayer(layer);
        return wall;
    }
};
VORNA_ON_EVERY_BACK_END(CameraComposition);

/// The fixture's camera sees a red wall, and a wall that shows what a camera drew into a texture: the blue of its
/// background. A camera made earlier but drawn later, by its depth, sees only a green wall on a layer of its own, in
/// the right half of the screen.
TEST_P(CameraComposition, CamerasDrawByDepthIntoTheirViewportsAndTargetsWhatTheirMasksLetThrough)
{
    const ColorRGBA kGrey{0.25f, 0.25f, 0.25f, 1};
    Camera& overlay = AddCamera();
    overlay.SetDepth(1);
    overlay.SetCullingMask(1u << kOwnLayer);
    overlay.SetBackgroundColor(kGrey);
    overlay.SetNormalizedViewportRect({0.5f, 0, 0.5f, 1});
    m_Camera.SetCullingMask(~(1u << kOwnLayer));

    RenderTexture& target = MakeObject<RenderTexture>();
    target.SetWidth(16);
    target.SetHeight(16);
    target.SetIsPowerOfTwo(true);
    Camera& offscreen = AddCamera();
    offscreen.SetTargetTexture(&target);
    offscreen.SetBackgroundColor(kBlue);
    offscreen.SetCullingMask(0);
    Material& screen = MakeMaterialFromText(
        "Properties { _MainTex (\"\", 2D) = \"black\" {} } SubShader { Pass { SetTexture [_MainTex] } }");
    screen.SetTexture(kMainTextureProperty, &target);

    const Vector3f kRedAt{-0.5f, 0.5f, 0}, kBlueAt{-0.75f, -0.5f, 0}, kGreenAt{-0.25f, -0.5f, 0};
    AddSmallWall(MakeUnlitMaterial(kRed), kRedAt);
    AddSmallWall(screen, kBlueAt);
    AddSmallWall(MakeUnlitMaterial(kGreen), kGreenAt, kOwnLayer);

    const Picture picture = Render();
    EXPECT_THAT(ColorAt(picture, kRedAt), IsColor(kRed));
    EXPECT_THAT(ColorAt(picture, kBlueAt), IsColor(kBlue));
    // The first camera leaves out the green wall. The overlay, half as wide, shows it right of its middle.
    EXPECT_THAT(ColorAt(picture, kGreenAt), IsColor(ColorRGBA::kBlack));
    EXPECT_THAT(picture.Sample(0.625f, 0.25f), IsColor(kGreen));
    EXPECT_THAT(picture.Sample(0.75f, 0.75f), IsColor(kGrey));
}

} // namespace
} // namespace Vorna
