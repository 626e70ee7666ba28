/*
 * Checks how tree billboards share one texture as side-by-side strips, and when that texture is
 * rendered again. The layout tests pass plain aspect ratios to static functions and need no scene.
 * The fixture's tests build an imposter from tree prototypes and judge it by what the recording
 * device receives, where a clear stands for a rendering. Prototypes have to be set before the
 * imposter is made, because its texture width and its areas follow from their aspects.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Tests/Runtime/Terrain/TreeFixture.h"

#include <gmock/gmock.h>
#include <memory>

namespace Vorna {
namespace {

constexpr float kDegree = 0.017453292f;

TEST(ImposterLayout, TheTextureIsTheNearerPowerOfTwoOfTheStripsWidthsAtMost2048)
{
    struct Case {
        std::vector<float> aspects;
        int32_t width;
    };
    // A strip counts 256 texels times its aspect, plus one. Three of aspect 0.5 make 3 x 129 =
    // 387, nearer to 512 than to 256. Three of aspect 4 make 3075, which is nearer to 4096, so
    // that case is the one that shows the cap at 2048.
    const Case cases[] = {
        // 257 lies nearer to 256 than to 512.
        {{1}, 256},
        // 384 lies halfway: a tie goes up.
        {{383 / 256.0f}, 512},
        {{0.5f, 0.5f, 0.5f}, 512},
        {{10}, 2048},
        {{4, 4, 4}, 2048},
        // No strip to read: one texel.
        {{}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImposterRenderTexture::ComputeTextureWidth(c.aspects), c.width) << c.aspects.size();
}

TEST(ImposterLayout, StripsLieSideBySideEachATexelShortAtBothSides)
{
    // The lone strip is 256 of 257 parts wide, less a texel of the 256 on either side; the 257th
    // part stays free at the right.
    const std::vector<Rectf> one = ImposterRenderTexture::ComputeAreas(std::vector<float>{1}, 256);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].x, 1 / 256.0f);
    EXPECT_FLOAT_EQ(one[0].width, 256 / 257.0f - 2 / 256.0f);
    EXPECT_EQ(one[0].y, 0);
    EXPECT_EQ(one[0].height, 1);

    // Wider than the texture: the strips still span it, in proportion to their aspects.
    const std::vector<Rectf> wide = ImposterRenderTexture::ComputeAreas(std::vector<float>{4, 8}, 2048);
    // 1025 + 2049 = 3074 parts. The second strip starts at 1024, not 1025, so the spare parts
    // gather at the right end instead of lying between strips.
    const float total = 256 * 4 + 1 + 256 * 8 + 1;
    EXPECT_FLOAT_EQ(wide[1].x, 1024 / total + 1 / 2048.0f);
    EXPECT_FLOAT_EQ(wide[1].x + wide[1].width + 1 / 2048.0f, 3072 / total);
    EXPECT_LT(wide[1].x + wide[1].width, 1);
}

TEST(ImposterLayout, AnglesDifferTheShortWayRound)
{
    // The result is the second angle minus the first, wrapped to half a turn at most: 0.03 -
    // 359.95 = -359.92 degrees becomes +0.08. Exactly half a turn comes out positive.
    EXPECT_NEAR(DeltaAngleRad(359.95f * kDegree, 0.03f * kDegree), 0.08f * kDegree, 1e-6f);
    EXPECT_NEAR(DeltaAngleRad(0.03f * kDegree, 359.95f * kDegree), -0.08f * kDegree, 1e-6f);
    EXPECT_NEAR(DeltaAngleRad(0, kPi), kPi, 1e-6f);
    EXPECT_NEAR(DeltaAngleRad(1, 1 - kPi / 2), -kPi / 2, 1e-6f);
}

class ImposterTests : public TreeFixture {
protected:
    ImposterTests()
    {
        // This shader has one pass and the one its tag names has two, so the two draws that
        // Update() expects also prove that the tagged shader was used.
        Material& leaves = *Material::CreateMaterial(AddShader("Leaves", R"(
            Properties { _Color ("", Color) = (1,1,1,1) }
            SubShader { Tags { "BillboardShader" = "Leaves Imposter" } Pass {} })"));
        AddShader("Leaves Imposter", "SubShader { Pass { Color [_Color] } Pass { Color (1,1,1,1) } }");
        // The second prototype has no prefab: it keeps an area of its own but draws nothing.
        SetPrototypes({{.prefab = &MakePrefab({-1, 0, -1}, {1, 4, 1}, {&leaves})}, {}});
        view.QueryComponent<Transform>()->SetLocalEulerAngles({10, 30, 0});
        imposter = std::make_unique<ImposterRenderTexture>(trees);
    }

    /// Whether the update rendered the strips, by what reached the device.
    bool Update()
    {
        // The device keeps recording across calls, so old entries would pass for a rendering by
        // this update.
        device->clears.clear();
        device->draws.clear();
        imposter->UpdateImposters(*view.QueryComponent<Camera>(), {});
        const bool rendered = !device->clears.empty();
        // One clear of the whole texture; then the one tree with a mesh draws both passes of its one material.
        if (rendered) {
            EXPECT_EQ(device->clears.size(), 1u);
            EXPECT_EQ(device->clears[0].color, ImposterRenderTexture::kClearColor);
            EXPECT_EQ(device->draws.size(), 2u);
        } else {
            EXPECT_TRUE(device->draws.empty());
        }
        return rendered;
    }

    // Adds to the angles the view already has, so successive turns accumulate. The world rotation
    // is written back as the local one, which holds only while no parent rotates the view.
    void Turn(const Vector3f& degrees)
    {
        Transform& transform = *view.QueryComponent<Transform>();
        transform.SetLocalEulerAngles(QuaternionToEuler(transform.GetRotation()) * kDegreesPerRadian + degrees);
    }

    GameObject& view = MakeGameObject<Transform, Camera>("Main Camera");
    // Declared after the view, so it is destroyed first, while the view and the inherited trees
    // still exist.
    std::unique_ptr<ImposterRenderTexture> imposter;
};

TEST_F(ImposterTests, OwnsAHiddenTextureAndAnOrthographicCameraThatDrawsNoScene)
{
    auto owned = std::make_unique<ImposterRenderTexture>(trees);
    ASSERT_TRUE(owned->IsSupported());
    RenderTexture& texture = *owned->GetTexture();
    EXPECT_EQ(texture.GetName(), "Tree Imposter Texture");
    EXPECT_EQ(texture.GetDataHeight(), 256);
    // The aspect 1.9 / 4 gives about 122 texels, so the width is 128.
    EXPECT_EQ(texture.GetDataWidth(), ImposterRenderTexture::ComputeTextureWidth(std::vector<float>{1.9f / 4, 0}));
    EXPECT_EQ(texture.GetHideFlags(), HideFlags::DontSave);
    ASSERT_EQ(owned->GetAreas().size(), 2u);

    Camera& camera = *owned->GetCamera();
    EXPECT_EQ(camera.GetTargetTexture(), &texture);
    EXPECT_TRUE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetCullingMask(), 0u);
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_EQ(camera.GetGameObject().GetHideFlags(), HideFlags::HideAndDontSave);
    EXPECT_EQ(owned->GetCameraMatrix(), Matrix4x4f::kIdentity);

    // The references dangle once the imposter is gone; these handles can still be asked whether
    // their objects exist.
    const PPtr<GameObject> cameraObject(&camera.GetGameObject());
    const PPtr<RenderTexture> ownTexture(&texture);
    owned.reset();
    EXPECT_TRUE(cameraObject.IsNull());
    EXPECT_TRUE(ownTexture.IsNull());

    // A camera and texture that went first leave an inert imposter that lets go of nothing twice.
    owned = std::make_unique<ImposterRenderTexture>(trees);
    DestroyObject(owned->GetCamera()->GetGameObjectPtr());
    DestroyObject(owned->GetTexture());
    EXPECT_EQ(owned->GetCamera(), nullptr);
    owned->UpdateImposters(*view.QueryComponent<Camera>(), {});
    owned.reset();
}

TEST_F(ImposterTests, RendersAgainOnlyWhenPitchOrYawTurnByATenthOfADegree)
{
    Camera* current = GetRenderManager().GetCurrentCamera();
    EXPECT_TRUE(Update());
    // The camera that was current stays so, and the billboards face the view's direction.
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), current);
    // The matrix must turn the x axis to the view's own right; the squared limit of 1e-8 allows a
    // difference of 1e-4 in length.
    const Vector3f right = imposter->GetCameraMatrix().MultiplyVector3({1, 0, 0});
    EXPECT_LT(SqrMagnitude(right - view.QueryComponent<Transform>()->TransformDirection({1, 0, 0})), 1e-8f);
    EXPECT_FALSE(Update());

    struct Step {
        Vector3f turn;
        bool renders;
    };
    // Yaw stands 0.05 and then 0.25 degrees from the first rendering, and pitch goes the same way
    // after it. A roll of 45 degrees renders nothing, as only pitch and yaw count.
    const Step steps[] = {
        {{0, 0.05f, 0}, false}, {{0, 0.2f, 0}, true}, {{0.05f, 0, 0}, false},
        {{0.2f, 0, 0}, true},   {{0, 0, 45}, false},  {{0, 0, 0}, false},
    };
    for (const Step& step : steps) {
        Turn(step.turn);
        EXPECT_EQ(Update(), step.renders) << step.turn.x << " " << step.turn.y << " " << step.turn.z;
    }
    // A move changes nothing; an invalidation renders whatever the angles.
    view.QueryComponent<Transform>()->SetPosition({100, 5, -40});
    EXPECT_FALSE(Update());
    // The angles have not changed since the update above, so only the invalidation can cause the
    // next rendering.
    imposter->InvalidateAngles();
    EXPECT_TRUE(Update());
}

TEST_F(ImposterTests, ATreeWithNoStripToDrawIntoDrawsNowhere)
{
    // The second mesh does not rise above its pivot: its strip has no width, and the device keeps the first tree's
    // viewport, into which it must not draw.
    Material& leaves = *Material::CreateMaterial(*GetScriptMapper().FindShader("Leaves"));
    SetPrototypes({{.prefab = &MakePrefab({-1, 0, -1}, {1, 4, 1}, {&leaves})},
                   {.prefab = &MakePrefab({-3, -2, -3}, {3, 0, 3}, {&leaves})}});
    ASSERT_EQ(trees.GetPrototypes()[1].treeAspectRatio, 0);
    // The fixture's imposter was laid out for the earlier prototypes and has to be rebuilt for
    // these.
    imposter = std::make_unique<ImposterRenderTexture>(trees);
    // The check is inside Update(): a stray draw of the second tree would raise the count above
    // two.
    EXPECT_TRUE(Update());
}

TEST_F(ImposterTests, WithoutRenderTexturesItIsInert)
{
    // Switched off only while the imposter is constructed, so it must stay inert even after render
    // textures are back, and later tests find the setting restored.
    RenderTexture::SetEnabled(false);
    ImposterRenderTexture inert(trees);
    RenderTexture::SetEnabled(true);
    EXPECT_FALSE(inert.IsSupported());
    EXPECT_EQ(inert.GetTexture(), nullptr);
    EXPECT_EQ(inert.GetCamera(), nullptr);
    device->clears.clear();
    inert.UpdateImposters(*view.QueryComponent<Camera>(), {});
    EXPECT_TRUE(device->clears.empty());
}

} // namespace
} // namespace Vorna
