/*
 * Checks render textures from their description to the device: the size they get, what activating
 * them does to target, viewport and projection, how they are filtered and cleared, and how
 * RenderBufferManager lends them out. The fixture registers itself as the screen view, so the
 * window is a fixed 640 x 480 and the camera is whatever the test assigns. Setters only describe a
 * texture; Create or the first SetActive makes it on the device. Complaints are read with TakeLog,
 * and the fixture restores the global render texture state afterwards.
 */
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenView.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

namespace Vorna {
namespace {

using testing::HasSubstr;

constexpr DeviceRect kWindow{0, 0, 640, 480};

class RenderTextures : public TextureFixture, private ScreenView {
protected:
    explicit RenderTextures(RendererKind renderer = RendererKind::OpenGL) : TextureFixture(renderer)
    {
        SetScreenView(this);
    }

    ~RenderTextures() override
    {
        // These settings are global and would leak into the next test. The active texture goes
        // first, while the view is still registered, because a return to the screen takes its
        // viewport from there.
        RenderTexture::SetActive(nullptr);
        RenderTexture::SetEnabled(true);
        SetScreenView(nullptr);
    }

    // Describes a texture without creating it, so that a test can still change the description or
    // provoke a failure.
    static RenderTexture& MakeTarget(int32_t width, int32_t height, bool isPowerOfTwo = false, bool isCubemap = false)
    {
        RenderTexture& texture = MakeObject<RenderTexture>();
        texture.SetIsPowerOfTwo(isPowerOfTwo);
        texture.SetIsCubemap(isCubemap);
        texture.SetWidth(width);
        texture.SetHeight(height);
        return texture;
    }

    // Empty means that no camera is rendering, which matters to requests for a share of its size.
    std::optional<Rectf> camera;
    RenderBufferManager pool;

private:
    DeviceRect GetWindowViewport() const override { return kWindow; }
    bool IsScreenFlipped() const override { return false; }
    std::optional<Rectf> GetCurrentCameraPixelRect() const override { return camera; }
};

class Direct3DRenderTextures : public RenderTextures {
protected:
    Direct3DRenderTextures() : RenderTextures(RendererKind::Direct3D9) {}
};

TEST_F(RenderTextures, ShrinkOrFailWhenTheDeviceCannotHaveTheirSize)
{
    GetGraphicsCaps().maxRenderTextureSize = 2048;
    RenderTexture& large = MakeTarget(4096, 1024, true);
    EXPECT_TRUE(large.Create());
    // Both sides are halved together, which keeps the proportions: 4096 x 1024 becomes 2048 x 512.
    EXPECT_EQ(std::pair(large.GetDataWidth(), large.GetDataHeight()), std::pair(2048, 512));

    // The two cube maps fail for different reasons: one is not square, the other is not marked as
    // a power of two. The last row shows that a texture without that mark is refused when too
    // large instead of being shrunk.
    const std::pair<RenderTexture&, const char*> failures[] = {
        {MakeTarget(100, 64, true), "not a power of two"},       {MakeTarget(0, 64), "larger than 0"},
        {MakeTarget(256, 128, true, true), "cube maps must be"}, {MakeTarget(64, 64, false, true), "cube maps must be"},
        {MakeTarget(3000, 100), "max Render Texture Size"},
    };
    for (const auto& [texture, complaint] : failures) {
        // Starting from a valid target makes the check below mean something: null then shows that
        // the failed activation dropped the old target.
        RenderTexture::SetActive(&large);
        RenderTexture::SetActive(&texture);
        EXPECT_THAT(TakeLog(), HasSubstr(complaint));
        EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    }

    // Shrinking no longer helps: bringing a width of 4096 down to 2 would take the height of 1024
    // below one texel.
    GetGraphicsCaps().maxRenderTextureSize = 2;
    EXPECT_FALSE(large.Create());
    EXPECT_THAT(TakeLog(), HasSubstr("max Render Texture Size"));
}

TEST_F(RenderTextures, SetTheViewportOnlyWhenTheTargetChanges)
{
    RenderTexture& texture = MakeTarget(100, 50);
    RenderTexture::SetActive(&texture);
    EXPECT_EQ(device->state.target, texture.GetTextureID());
    EXPECT_EQ(device->GetViewport(), (DeviceRect{0, 0, 100, 50}));
    EXPECT_FALSE(device->GetInvertProjectionMatrix());

    constexpr DeviceRect kCorner{1, 2, 3, 4};
    device->SetViewport(kCorner);
    // The same target again leaves a viewport set by hand alone. The next call does change the
    // target, but asks for the viewport to be kept.
    RenderTexture::SetActive(&texture);
    RenderTexture::SetActive(&MakeTarget(8, 8), CubemapFace::Unknown, ViewportChange::Keep);
    EXPECT_EQ(device->GetViewport(), kCorner);

    // Disabling releases what had been created. A later SetActive then selects the screen and its
    // viewport instead of the texture.
    RenderTexture::SetEnabled(false);
    EXPECT_EQ(RenderTexture::GetCreatedRenderTextureCount(), 0);
    RenderTexture::SetActive(&texture);
    EXPECT_EQ(device->state.target, TextureID::None);
    EXPECT_EQ(device->GetViewport(), kWindow);
}

TEST_F(RenderTextures, KeepTheirDescriptionWhileCreated)
{
    RenderTexture& texture = MakeTarget(16, 8);
    texture.GrabPixels({-2, 1, 10, 100});
    EXPECT_EQ(device->readbacks.at(0).source, (DeviceRect{0, 1, 8, 8}));
    // 8 bytes for each of the 16 x 8 texels, 1024 in all, plus the object itself.
    EXPECT_EQ(RenderTexture::GetCreatedRenderTextureMemory(), 16 * 8 * 8 + int64_t{sizeof texture});

    texture.SetWidth(32);
    EXPECT_EQ(TakeLog(), "Resizing of render texture that is loaded not supported!");
    texture.SetIsPowerOfTwo(true);
    RenderTexture::SetActive(&texture);
    EXPECT_TRUE(device->GetActiveRenderTexture()->GetDescription().isPowerOfTwo);

    // Releasing the active texture is reported but still carried out, and it leaves no texture
    // active. With the device texture gone, the width that was refused above can be set.
    texture.Release();
    EXPECT_THAT(TakeLog(), HasSubstr("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    texture.SetWidth(32);
    EXPECT_EQ(texture.GetDataWidth(), 32);
}

TEST_F(RenderTextures, OfAnOddSizeAreAddressedInTexelsOnOpenGL)
{
    const FastPropertyName name("_Grab");
    RenderTexture& texture = MakeTarget(100, 50);
    texture.SetGlobalShaderProperty(name);
    // The property was bound at a width of 100, so the scale of 200 shows that a resize also
    // reaches a name bound earlier.
    texture.SetWidth(200);
    EXPECT_EQ(ShadeLang::FindGlobalTexEnv(name)->GetUVScale(), Vector2f(200, 50));
    EXPECT_EQ(texture.GetTexelSize(), Vector2f(1, 1));
}

TEST_F(Direct3DRenderTextures, AreDrawnFlippedAndAddressedFromZeroToOne)
{
    RenderTexture& texture = MakeTarget(100, 50);
    RenderTexture::SetActive(&texture);
    // The projection is flipped just while a render texture is the target; going back to the
    // screen undoes it.
    EXPECT_TRUE(device->GetInvertProjectionMatrix());
    EXPECT_EQ(texture.GetUVScale(), Vector2f(1, 1));
    // One texel is 1/100 of the width and 1/50 of the height, where OpenGL above has a texel size
    // of 1.
    EXPECT_EQ(texture.GetTexelSize(), Vector2f(0.01f, 0.02f));
    RenderTexture::SetActive(nullptr);
    EXPECT_FALSE(device->GetInvertProjectionMatrix());
}

TEST_F(RenderTextures, AreFilteredAnisotropicallyOnlyThroughTheirMipLevels)
{
    struct Case {
        const char* name;
        bool isPowerOfTwo, mipMap;
        RenderTextureFormat format;
        int32_t forced, perTexture;
    };
    // Forced anisotropy lifts every level to 9; the texture asks for 4.
    const Case cases[] = {
        {"mip-mapped", true, true, RenderTextureFormat::ARGB32, 9, 4},
        {"without mip levels", true, false, RenderTextureFormat::ARGB32, 1, 1},
        {"rectangle", false, true, RenderTextureFormat::ARGB32, 1, 1},
        {"depth", true, true, RenderTextureFormat::Depth, 1, 1},
    };
    for (const Case& setup : cases) {
        RenderTexture& texture = MakeTarget(64, 64, setup.isPowerOfTwo);
        texture.SetColorFormat(setup.format);
        texture.SetMipMap(setup.mipMap);
        texture.SetAnisoLevel(4);
        ASSERT_TRUE(texture.Create());
        for (const auto& [mode, sent] : {std::pair(AnisotropicFiltering::ForceEnable, setup.forced),
                                         std::pair(AnisotropicFiltering::PerTexture, setup.perTexture)}) {
            // Only the global mode changes here, so the new level shows that samplers of existing
            // textures are updated as well.
            Texture::SetAnisotropicFilteringMode(mode);
            EXPECT_EQ(device->samplers.at(texture.GetTextureID()).anisoLevel, sent) << setup.name;
        }
        DestroyObject(&texture);
    }

    // What the engine borrows for a frame is the size of the camera or the screen.
    Texture::SetAnisotropicFilteringMode(AnisotropicFiltering::ForceEnable);
    // 640 x 480 is no power of two, so the level stays at 1 even though anisotropy is forced.
    RenderTexture* buffer = pool.GetTempBuffer({640, 480, DepthBufferFormat::Depth24});
    RenderTexture::SetActive(buffer);
    EXPECT_EQ(device->samplers.at(buffer->GetTextureID()).anisoLevel, 1);
    // Cleanup destroys the buffers, and releasing a texture that is still active would log an
    // error.
    RenderTexture::SetActive(nullptr);
    pool.Cleanup();
}

using TemporaryRenderTextures = RenderTextures;

TEST_F(TemporaryRenderTextures, AreReusedForTheSameDescriptionAndAgeOut)
{
    // Held as PPtr because the pool may destroy the texture, which IsValid and IsNull can then
    // tell.
    const PPtr<RenderTexture> first = pool.GetTempBuffer({256, 256, DepthBufferFormat::Depth24});
    pool.ReleaseTempBuffer(first);
    // The released buffer has a different depth format and cannot serve, so a second one is made
    // and takes the next number.
    const PPtr<RenderTexture> other = pool.GetTempBuffer({256, 256, DepthBufferFormat::Depth16});
    EXPECT_EQ(other->GetName(), "TempBuffer 2");
    pool.GarbageCollectTemporary();
    EXPECT_EQ(pool.GetTempBuffer({256, 256, DepthBufferFormat::Depth24}), first.Get());

    pool.ReleaseTempBuffer(first);
    pool.ReleaseTempBuffer(first);
    EXPECT_EQ(TakeLog(), "Attempting to release RenderTexture that were not gotten as a temp buffer");
    // An unused buffer survives five collections and goes in the sixth. The collection before it
    // was borrowed again does not count, or it would be gone after the fifth.
    for (int32_t frame = 1; frame <= 6; ++frame) {
        pool.GarbageCollectTemporary();
        EXPECT_EQ(first.IsValid(), frame < 6);
    }

    pool.ReleaseTempBuffer(other);
    // Destroys a buffer that the pool still has on its free list. The next request has to pass
    // over the dead entry and make a new one, hence number 3.
    DestroyObject(other);
    const PPtr<RenderTexture> third = pool.GetTempBuffer({256, 256, DepthBufferFormat::Depth16});
    EXPECT_EQ(third->GetName(), "TempBuffer 3");
    // Cleanup also destroys what is still lent out: third was not given back.
    pool.Cleanup();
    EXPECT_TRUE(third.IsNull());
}

TEST_F(TemporaryRenderTextures, MayTakeAShareOfTheCamerasSize)
{
    // A share of the camera's size cannot be worked out while there is no camera.
    EXPECT_EQ(pool.GetTempBuffer({-1, 64}), nullptr);
    camera = {0, 0, 800.5f, 800};
    EXPECT_EQ(pool.GetTempBuffer({.isCubemap = true}), nullptr);
    // 48 is no power of two, which a cube map needs.
    EXPECT_EQ(pool.GetTempBuffer({.width = 48, .height = 48, .isCubemap = true}), nullptr);

    // A share of -n divides the camera's size by n and rounds to the nearest texel: 800.5 / 1
    // gives 801, 800.5 / 2 gives 400 and 800 / 3 gives 267. Shares end at -4, so -5 passes through
    // as it is.
    const std::array<int32_t, 3> cases[] = {
        {-1, 801, 800}, {-2, 400, 400}, {-3, 267, 267}, {-4, 200, 200}, {-5, -5, -5}};
    for (const auto& [share, width, height] : cases) {
        const RenderTexture* texture = pool.GetTempBuffer({share, share});
        EXPECT_EQ(std::pair(texture->GetDataWidth(), texture->GetDataHeight()), std::pair(width, height));
    }
}

TEST_F(RenderTextures, AreClearedWithAQuadWhereTheDriverCannotClearThem)
{
    GetGraphicsCaps().clearColorWorkaround = true;
    // On the screen the workaround does not apply and the device does the clearing. The count is
    // still 1 at the end, since the clears of the render texture become draws.
    ClearRenderTarget(ClearBuffers::ColorAndDepth, kRed);
    EXPECT_EQ(device->clears.size(), 1u);

    const Matrix4x4f world = Matrix4x4f().SetTranslate({1, 2, 3});
    RenderTexture::SetActive(&MakeTarget(8, 8));
    // A translation the quad must not inherit: it is drawn with the identity matrix, and this one
    // has to be back in place afterwards.
    device->SetWorldMatrix(world);
    for (const ClearBuffers buffers : {ClearBuffers::Color, ClearBuffers::Depth}) {
        ClearRenderTarget(buffers, kGreen);
        // The comparison serves as the index: the colour pass is draw 0, the depth pass draw 1.
        // Each writes its own buffer and masks the other, so a depth clear leaves the colours
        // alone although its vertices are green too.
        const RecordedDraw& quad = device->draws.at(buffers == ClearBuffers::Depth);
        EXPECT_EQ(quad.state.world, Matrix4x4f::kIdentity);
        EXPECT_EQ(quad.state.depthWrite, buffers == ClearBuffers::Depth);
        EXPECT_EQ(quad.state.colorWriteMask == ColorWriteMask::All, buffers == ClearBuffers::Color);
        EXPECT_EQ(quad.immediateVertices.at(3).color, kGreen);
    }
    EXPECT_EQ(device->clears.size(), 1u);
    EXPECT_EQ(device->GetWorldMatrix(), world);
}

} // namespace
} // namespace Vorna
