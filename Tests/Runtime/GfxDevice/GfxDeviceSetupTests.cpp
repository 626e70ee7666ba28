#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

TEST(GfxDeviceSetup, ChoosesByTheRequestAndFallsBack)
{
    using enum GfxDeviceMode;
    // With {ForceOpenGL} and only "d" working, g is tried, fails, and d takes over, giving "gd".
    // Asking for the reference rasterizer adds r after the first choice even when that one worked,
    // and its failure fails the whole request, as in the last row, where n alone would have done.
    const struct {
        GfxDeviceRequest request;
        std::string working; // Of the letters n(ull), g(l), d(irect3D) and r(eference).
        std::string tried;
        bool succeeds;
        std::string printed;
    } cases[] = {
        {{Default}, "ngdr", "d", true, ""},
        {{Default}, "ng", "dg", true, "D3D9 initialization failed, using OpenGL\n"},
        {{Default}, "n", "dg", false, "D3D9 initialization failed, using OpenGL\n"},
        {{Batch}, "ngdr", "n", true, "Forcing null graphics device\n"},
        {{ForceOpenGL}, "ngdr", "g", true, "Forcing OpenGL\n"},
        {{ForceOpenGL}, "d", "gd", true, "Forcing OpenGL\n"},
        {{ForceOpenGL, true}, "ngdr", "gr", true, "Forcing OpenGL\n"},
        {{Batch, true}, "ngd", "nr", false, "Forcing null graphics device\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tried);
        std::string tried;
        // Builds a factory for one letter. The letter is captured by value because the parameter
        // is gone by the time the factory runs; the rest outlives the call to InitializeGfxDevice.
        const auto backEnd = [&](char letter) {
            return [&, letter]() -> std::unique_ptr<GfxDevice> {
                // A device from an earlier attempt must be gone before the next factory runs,
                // which matters for "gr", where g succeeds first.
                EXPECT_FALSE(IsGfxDevice());
                // Each attempt leaves the flag set, so finding it set again would mean that the
                // capabilities were not reset in between, even after a failed attempt.
                EXPECT_FALSE(std::exchange(GetGraphicsCaps().brokenGL, true)) << "left over from the last attempt";
                tried += letter;
                if (test.working.find(letter) == std::string::npos)
                    return nullptr;
                return std::make_unique<RecordingDevice>(RendererKind::Null);
            };
        };
        std::string error;
        // Only one capture of stdout can be active at a time, so it has to be closed by
        // GetCapturedStdout in the same round.
        testing::internal::CaptureStdout();
        const bool succeeded =
            InitializeGfxDevice(test.request, {backEnd('n'), backEnd('g'), backEnd('d'), backEnd('r')},
                                [&](std::string_view message) { error = message; });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), test.printed);
        EXPECT_EQ(tried, test.tried);
        EXPECT_EQ(succeeded, test.succeeds);
        EXPECT_EQ(IsGfxDevice(), test.succeeds);
        EXPECT_EQ(error.starts_with("Failed to initialize Direct3D 9 REF"),
                  test.request.referenceRasterizer && !test.succeeds);
        // Also runs after the failed cases, where there is no device to destroy.
        DestroyGfxDevice();
    }
}

TEST(NullGfxDevice, IntroducesItselfAndKeepsNoState)
{
    testing::internal::CaptureStdout();
    const std::unique_ptr<GfxDevice> device = CreateNullGfxDevice();
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "NullGfxDevice:\n    Version:  NULL 1.0 [1.0]\n    Renderer: Null Device\n    Vendor:   Vorna Technologies\n");

    const GraphicsCaps& caps = GetGraphicsCaps();
    // The limits must agree with one another and with the fixed maximums, even though this device
    // draws nothing.
    EXPECT_LE(std::max(caps.maxCubeMapSize, caps.maxRenderTextureSize), caps.maxTextureSize);
    EXPECT_LE(caps.maxLights, kMaxVertexLights);
    EXPECT_THAT(caps.maxTexUnits, testing::AllOf(testing::Ge(1), testing::Le(kMaxTextureUnits)));
    for (const RenderTextureFormat format :
         {RenderTextureFormat::ARGB32, RenderTextureFormat::Depth, RenderTextureFormat::ARGBHalf})
        EXPECT_FALSE(caps.SupportsRenderTextureFormat(format));

    // An identity would have ones on its diagonal. All zeros show that the call was not stored.
    device->LoadIdentityWorld();
    EXPECT_THAT(device->GetWorldMatrix().elements, testing::Each(0.0f));
    EXPECT_EQ(device->CreateRenderTexture({.width = 4, .height = 4, .isPowerOfTwo = true}), nullptr);
    EXPECT_NE(device->CreateTextureCombiners({}, {}), nullptr) << "every fixed-function pass must count as supported";
}

TEST(GfxDeviceSetup, DepthBufferFormatFollowsTheBitsAsked)
{
    using enum DepthBufferFormat;
    // Zero and less mean no depth buffer, 1 to 16 round up to 16 bits, and everything tried above
    // that gets 24, including 32.
    const std::pair<int32_t, DepthBufferFormat> cases[] = {
        {-8, None}, {0, None}, {1, Depth16}, {16, Depth16}, {17, Depth24}, {24, Depth24}, {32, Depth24},
    };
    for (const auto& [bits, format] : cases)
        EXPECT_EQ(DepthBufferFormatFromBits(bits), format) << bits;
}

} // namespace
} // namespace Vorna
