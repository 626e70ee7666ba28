/*
 * Runs the caching device on top of a recording one, which keeps the names of the calls that get
 * through and the state they leave behind. TakeCalls hands over the names gathered so far and
 * empties the list, so a test that cares only about the next step calls it first and drops the
 * result. Most tests set state, then check either which calls were sent or what value was worked
 * out from overrides, flags and stacks. The last test needs no device and checks the frame
 * statistics alone.
 */
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

void SetEveryFilteredState(GfxDevice& device)
{
    device.SetCullMode(CullMode::Back);
    device.SetOddNegativeScale(false);
    device.SetDepthState(DepthWriteMode::On, CompareFunction::LessEqual);
    device.SetAlphaTest(CompareFunction::Greater, 0.5f, true);
    // One and Zero would count as blending switched off, as the override test below shows, so a
    // different pair is used.
    device.SetBlendFunc(BlendFactor::One, BlendFactor::One);
    device.SetBlendColor(ColorRGBA::kWhite);
    device.SetColorWriteMask(ColorWriteMask::RGB);
    device.SetPolygonOffset(0, 0);
    device.SetScissorEnabled(false);
    device.SetNormalizationMode(NormalizationMode::None);
    device.SetLighting(true, false);
    device.SetColorMaterial(ColorMaterialMode::Off);
    device.SetAmbient({});
    device.EnableLight(3);
    device.EnableFog({.mode = FogMode::Exp});
}

TEST(CachingGfxDevice, SendsStateOnceUntilItIsInvalidated)
{
    const ScopedRecordingDevice device;
    SetEveryFilteredState(*device);
    const std::vector<std::string> first = device->TakeCalls();
    // The fifteen setters give 22 calls because some of them send more than one. A setter added to
    // the helper changes this number.
    EXPECT_EQ(first.size(), 22u);

    SetEveryFilteredState(*device);
    EXPECT_THAT(device->TakeCalls(), IsEmpty());

    // Both stamps get a non-zero identity, so the zeros expected below can only come from
    // InvalidateState.
    device->GetTextureUnitStamp(2) = device->GetLightStamp(5) = {7, 1};
    device->InvalidateState();
    // Winding and matrices are sent again at once. Everything else is only forgotten and goes out
    // when it is next set, which is why the full first list comes back below.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("ResetApiState", "FrontFace", "ProjectionMatrix", "WorldMatrix"));
    EXPECT_EQ(device->GetTextureUnitStamp(2).identity, 0);
    EXPECT_EQ(device->GetLightStamp(5).identity, 0);
    SetEveryFilteredState(*device);
    EXPECT_EQ(device->TakeCalls(), first);
}

TEST(CachingGfxDevice, ResolvesOverridesBeforeFiltering)
{
    using enum BlendFactor;
    const ScopedRecordingDevice device;
    device->SetBlendOverride(SrcAlpha, OneMinusSrcAlpha);
    device->SetBlendFunc(SrcOverride, DstOverride);
    EXPECT_TRUE(device->state.blending);
    EXPECT_EQ(device->state.destinationBlend, OneMinusSrcAlpha);

    // One and Zero leave the picture as it would be without blending, so the resolved pair turns
    // blending off instead of being sent as factors.
    device->SetBlendOverride(One, Zero);
    device->SetBlendFunc(SrcOverride, DstOverride);
    EXPECT_FALSE(device->state.blending);
    device->TakeCalls();
    device->SetBlendFunc(SrcAlpha, OneMinusSrcAlpha);
    // The factors from the first override are still cached, since switching blending off did not
    // replace them. Going back to the same pair therefore needs the switch alone.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("Blending"));

    for (const bool write : {false, true}) {
        device->SetDepthWriteOverride(write);
        device->SetDepthState(DepthWriteMode::Override, CompareFunction::Less);
        EXPECT_EQ(device->state.depthWrite, write);
    }

    // The global offset is added to each offset set after it: 4 - 1 = 3 for the factor and 8 - 2 =
    // 6 for the units.
    device->SetGlobalPolygonOffset({.factor = -1, .units = -2});
    device->SetPolygonOffset(4, 8);
    EXPECT_EQ(device->state.polygonOffset, (PolygonOffset{3, 6}));
}

// Switching fog off must also drop the cached mode and density. Otherwise the second EnableFog,
// with the same values as the first, would be filtered out and fog would come back incomplete.
TEST(CachingGfxDevice, SendsFogDensityAgainAfterFogWasOff)
{
    const ScopedRecordingDevice device;
    device->EnableFog({.mode = FogMode::Exp});
    device->DisableFog();
    device->TakeCalls();
    device->EnableFog({.mode = FogMode::Exp});
    EXPECT_THAT(device->TakeCalls(), ElementsAre("FogMode", "FogDensity"));
}

TEST(CachingGfxDevice, AnOddNumberOfFlagsTurnsTheWinding)
{
    const ScopedRecordingDevice device;
    // Each bit stands for one flag, and each round sets all three, so nothing carries over from
    // the round before. With flags = 3 two reversals cancel out; with flags = 7 three of them
    // leave the winding turned.
    for (uint32_t flags = 0; flags < 8; ++flags) {
        device->SetUserBackfaceMode(flags & 1);
        device->SetOddNegativeScale(flags & 2);
        device->SetInvertProjectionMatrix(flags & 4);
        EXPECT_EQ(device->state.frontFace == Winding::CounterClockwise, std::popcount(flags) % 2 == 1) << flags;
    }
}

// The flip negates row 1 of the projection. For a translation by (1, 2, 3) that row is (0, 1, 0,
// 2), so its flipped form is (0, -1, 0, -2).
TEST(CachingGfxDevice, FlipsTheProjectionAtOnceExceptOnOpenGL)
{
    const Matrix4x4f projection = Matrix4x4f().SetTranslate({1, 2, 3});
    const Vector4f upright(0, 1, 0, 2);
    for (const RendererKind renderer : {RendererKind::OpenGL, RendererKind::Direct3D9}) {
        const bool atOnce = renderer == RendererKind::Direct3D9;
        const ScopedRecordingDevice device(renderer);
        device->SetProjectionMatrix(projection);
        device->PushMatrices();

        // Direct3D 9 sends the current projection again as soon as the flag changes. OpenGL leaves
        // it alone until the next SetProjectionMatrix, which flips on both.
        device->SetInvertProjectionMatrix(true);
        EXPECT_EQ(device->state.projection.GetRow(1), atOnce ? -upright : upright);
        device->SetProjectionMatrix(projection);
        EXPECT_EQ(device->state.projection.GetRow(1), -upright);
        // The matrices were pushed before the flag was set. On Direct3D 9 the restored projection
        // is still flipped because the flag is on, while OpenGL gets back the upright one it had.
        device->PopMatrices();
        EXPECT_EQ(device->state.projection.GetRow(1), atOnce ? -upright : upright);
        device->SetInvertProjectionMatrix(false);
        EXPECT_EQ(device->state.projection, projection);
    }
}

TEST(CachingGfxDevice, MatrixStackSurvivesOverflowAndUnderflow)
{
    const ScopedRecordingDevice device(RendererKind::Direct3D9);
    LogCapture log;
    const Matrix4x4f view = Matrix4x4f().SetScale({2, 2, 2});
    device->SetWorldMatrix(view);
    for (int i = 0; i < 16; ++i)
        device->PushWorldMatrix();
    // Sixteen pushes give one message, so fifteen fit on top of the starting matrix and the last
    // is refused without changing the current matrix.
    EXPECT_THAT(log.Take(), ElementsAre("Matrix stack full depth reached"));

    device->MultWorldMatrix(Matrix4x4f().SetTranslate({1, 0, 0}));
    // The new matrix is multiplied on the right, so the scale applies to the translation and x
    // becomes 2 * 1 = 2. The other order would give 1.
    EXPECT_EQ(device->state.world.GetPosition(), Vector3f(2, 0, 0));

    for (int i = 0; i < 16; ++i)
        device->PopWorldMatrix();
    // Fifteen pops undo the fifteen pushes that were stored, and the sixteenth only logs. The
    // starting matrix must survive it.
    EXPECT_THAT(log.Take(), ElementsAre("Matrix stack empty"));
    EXPECT_EQ(device->state.world, view);
}

TEST(CachingGfxDevice, ALightKeepsItsStampOnlyWhileNobodyElseTouchesIt)
{
    const ScopedRecordingDevice device;
    // Puts a fresh stamp on light 1 before each action, so the checks differ only in the light
    // state left by the earlier ones. Their order therefore matters.
    const auto keepsStamp = [&](const std::function<void()>& action) {
        device->GetLightStamp(1) = {7, 1};
        action();
        return device->GetLightStamp(1).identity == 7;
    };
    EXPECT_FALSE(keepsStamp([&] { device->EnableLight(1); }));
    // The light is already on from the line above, so the call is filtered out and the stamp
    // stays.
    EXPECT_TRUE(keepsStamp([&] { device->EnableLight(1); }));
    EXPECT_TRUE(keepsStamp([&] { device->SetLight(1, {}, KeepCache::Yes); }));
    EXPECT_FALSE(keepsStamp([&] { device->SetLight(1, {}, KeepCache::No); }));
    EXPECT_FALSE(keepsStamp([&] { device->DisableLight(1); }));
    // A change of render target drops the stamp too, although the light itself is not touched.
    EXPECT_FALSE(keepsStamp([&] { device->SetActiveRenderTexture(nullptr, CubemapFace::Unknown); }));
}

TEST(CachingGfxDevice, KeepsAccountOfRenderTextures)
{
    const ScopedRecordingDevice device;
    LogCapture log;
    // Without automatic generation the request for mip maps is quietly turned down, and the
    // texture is still created.
    GetGraphicsCaps().hasAutoMipMapGeneration = false;
    RenderTextureHandle target =
        device->CreateRenderTexture({.texture = TextureID{5}, .width = 8, .height = 2, .hasMipMaps = true});
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->GetDescription().hasMipMaps);
    // 8 * 2 pixels at 4 bytes each make 64. A mip chain would have added to it.
    EXPECT_EQ(device->GetStats().renderTextureBytes, 64);

    device->TakeCalls();
    device->SetActiveRenderTexture(target, CubemapFace::Unknown);
    device->SetActiveRenderTexture(target, CubemapFace::Unknown);
    device->DestroyRenderTexture(target);
    // The second identical SetActiveRenderTexture is filtered out. The second RenderTarget comes
    // from the destruction, which must unbind the active target before deleting its texture.
    EXPECT_THAT(device->TakeCalls(), ElementsAre("RenderTarget", "RenderTarget", "DeleteTexture"));
    EXPECT_TRUE(log.Contains("Destroying active render texture"));
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(device->GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(device->GetStats().renderTextureBytes, 0);
}

TEST(CachingGfxDevice, RefusesRenderTexturesBeyondTheCapabilities)
{
    const std::pair<bool GraphicsCaps::*, RenderTargetDescription> needs[] = {
        {&GraphicsCaps::hasRenderToTexture, {.isPowerOfTwo = true}},
        {&GraphicsCaps::hasRenderToRectTexture, {.isPowerOfTwo = false}},
        {&GraphicsCaps::hasRenderToCubemap, {.isPowerOfTwo = true, .isCubemap = true}},
    };
    // The same description is accepted first and refused once its flag is cleared, so the refusal
    // can only come from that flag.
    for (const auto& [capability, description] : needs) {
        const ScopedRecordingDevice device;
        EXPECT_NE(device->CreateRenderTexture(description), nullptr);
        GetGraphicsCaps().*capability = false;
        EXPECT_EQ(device->CreateRenderTexture(description), nullptr);
    }

    const ScopedRecordingDevice device;
    EXPECT_EQ(device->CreateRenderTexture({.colorFormat = RenderTextureFormat{-1}}), nullptr);
    EXPECT_EQ(device->CreateRenderTexture({.isCubemap = true, .colorFormat = RenderTextureFormat::Depth}), nullptr);
}

TEST(GfxDeviceStats, CountsOnlyWhileEnabledButAlwaysKnowsTheScreen)
{
    GfxDeviceStats stats;
    stats.SetScreenParams({16384, 16384, 4, 2, 3, 4});
    // The first round runs with counting off and must leave no trace, so the totals below are
    // those of one round: 12 triangles rather than 24, and texture 1 without texture 0.
    for (const bool enabled : {false, true}) {
        stats.statisticsEnabled = enabled;
        stats.AddDrawStats(12, 24);
        stats.CountLightCall(false);
        stats.NoteTextureUsed(TextureID{enabled});
    }
    EXPECT_EQ(stats.frame.triangles, 12);
    EXPECT_EQ(stats.frame.lights.redundant, 1);
    EXPECT_THAT(stats.frame.usedTextures, ElementsAre(TextureID{1}));

    stats.ResetFrameStats();
    EXPECT_EQ(stats.frame.drawCalls, 0);
    // 16384 * 16384 is 2^28 pixels, at 30 bytes each about 8 billion bytes. That does not fit in
    // 32 bits, and it must outlast the reset of the frame counters.
    EXPECT_EQ(stats.screenBytes, int64_t{30} << 28);
}

} // namespace
} // namespace Vorna
