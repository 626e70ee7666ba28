/*
 * Runs the Direct3D 9 back end on a card whose abilities and failures each test chooses. A test
 * first writes to the adapter object (caps, missing formats, vendor), then starts a device with
 * Open(), and later may change the cooperative level while frames run. Results are read in two
 * ways: as the color in the middle of the captured window, or from what the adapter recorded, such
 * as present parameters, shader constants and primitive counts. The device is the global one, so
 * just one is alive at a time.
 */
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/System/SharedLibrary.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Tests/Runtime/GfxDevice/d3d/TestAdapter/TestAdapter.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/Pictures/DeviceWindow.h"

// What only other hardware shows, and what the device hands the card, through a library that poses as it.

namespace Vorna {
namespace {

using D3D9::Format;
using D3D9::ShaderVersion;
using testing::ElementsAre;

constexpr uint32_t kAti = 0x1002, kNvidia = 0x10DE, kS3 = 0x5333, kSis = 0x1039, kIntel = 0x8086;
// One ID serves for the uploaded textures, for the render texture and for whatever OneTexture
// binds.
constexpr TextureID kTexture{-2};

// Gives a function that edits the caps of the card, with the same version for vertex and pixel
// shaders; version 0 stands for a card without either. The values are captured by copy, so the
// function can be kept in the adapter after this call has returned.
std::function<void(D3D9::Caps&)> CardWith(uint32_t shaderVersion, uint32_t textures = 8)
{
    return [=](D3D9::Caps& caps) {
        caps.vertexShaderVersion = caps.pixelShaderVersion = shaderVersion;
        caps.maxSimultaneousTextures = textures;
    };
}

// Answers every request for a texture with kTexture, whatever the binding names, so that combiner
// stages can be drawn without a material.
struct OneTexture final : ShaderContext {
    void ApplyTexture(int32_t unit, const TextureBinding&) override
    {
        GetGfxDevice().SetTexture(unit, kTexture, TextureDimension::Tex2D, KeepCache::No);
    }
};

// Holds the library, the window with its device, and the quad that most pictures are made of. The
// adapter object lives inside the library and not in the fixture, so what a test changes there has
// to be put back at the end.
class Adapter : public testing::Test {
protected:
    // Static because the callback given to the device in Open() captures nothing and still has to
    // find the handle.
    static inline RenderTextureHandle s_RenderTexture = nullptr;

    Adapter() { SetShaderContext(&m_Shaders); }
    ~Adapter() override
    {
        // The shader context is a member of this fixture and must not stay registered once that is
        // gone. The quad goes before the window because its buffer belongs to the window's device,
        // and the adapter is put back to its defaults last, when no device is using it any more.
        SetShaderContext(nullptr);
        m_Quad.reset();
        window.reset();
        adapter = {};
    }

    /// Starts a device on the adapter as it now stands, looking at a quad that faces it.
    GfxDevice& Open()
    {
        const auto create = [] {
            return CreateGfxDeviceD3D9(
                {VORNA_TEST_ADAPTER, false, [] { GetGfxDevice().DestroyRenderTexture(s_RenderTexture); }});
        };
        BackEnd backEnd = GetBackEnd(RendererKind::Direct3D9);
        backEnd.createDevice = create;
        // A test may call Open() more than once. The old quad has to go first: replacing the
        // window ends the device that the quad's buffer came from.
        m_Quad.reset();
        window.reset();
        window.emplace(backEnd);
        m_Quad = GetGfxDevice().CreateVBO();
        m_Quad->SetStreamMode(StreamMode::Dynamic);
        // With no stages nothing is textured, and the quad, whose buffer has no color channel,
        // comes out white.
        SetStages({});
        return GetGfxDevice();
    }

    // Returns false if the card cannot run the stages; the combiners set before then stay in
    // place.
    static bool SetStages(std::vector<TextureCombinerDesc> stages)
    {
        const auto combiners = GetGfxDevice().CreateTextureCombiners(stages, {true, true});
        if (combiners)
            GetGfxDevice().SetTextureCombiners(*combiners, 0);
        return combiners != nullptr;
    }

    // Puts the quad two units in front of the eye, within the depth range of 1 to 9. The
    // projection is just as wide as the quad, which therefore fills the picture. Culling is off,
    // so its winding does not matter, and the black clear makes a draw that never happened show up
    // as black.
    static void LookAtQuad()
    {
        GetGfxDevice().SetProjectionMatrix(Matrix4x4f().SetOrtho(-kHalf, kHalf, -kHalf, kHalf, 1, 9));
        GetGfxDevice().SetWorldMatrix(Matrix4x4f().SetTranslate({0, 0, -2}));
        GetGfxDevice().SetCullMode(CullMode::Off);
        GetGfxDevice().Clear(ClearBuffers::ColorAndDepth, ColorRGBA::kBlack, 1);
    }

    // Draws the quad from its vertex buffer and returns the color in the middle. Together with
    // DrawImmediately it covers both ways that vertices reach the card.
    ColorRGBA DrawFromBuffer()
    {
        static constexpr uint16_t kIndices[] = {0, 1, 2, 3};
        static const std::vector<Vector3f> kNormals(4, Vector3f::kZAxis);
        // True on the first draw after Open(), when nothing has been uploaded yet, and again after
        // a device reset has thrown the contents away. Otherwise the buffer is used as it is, so
        // repeated draws upload nothing.
        if (m_Quad->IsVertexBufferLost()) {
            VertexBufferData data{.indexData = kIndices, .vertexCount = 4, .indexCount = 4};
            data.SetChannel(VertexChannel::Vertex, kCorners);
            data.SetChannel(VertexChannel::Normal, kNormals.data());
            m_Quad->UpdateVertexData(data);
            m_Quad->UpdateIndexData(data);
        }
        LookAtQuad();
        m_Quad->DrawVBO({}, {.indexCount = 4, .isStrip = true, .triangleCount = 2, .vertexCount = 4});
        return window->Capture().GetCenter();
    }

    ColorRGBA DrawImmediately(const ColorRGBA& color = ColorRGBA::kWhite)
    {
        GfxDevice& device = GetGfxDevice();
        LookAtQuad();
        device.ImmediateBegin(ImmediatePrimitive::TriangleStrip);
        // Color and normal are current state that each following vertex picks up, so they are set
        // before the first corner.
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateNormal(0, 0, 1);
        for (const Vector3f& corner : kCorners)
            device.ImmediateVertex(corner.x, corner.y, corner.z);
        device.ImmediateEnd();
        return window->Capture().GetCenter();
    }

    /// So small that all its corners are lit alike.
    static constexpr float kHalf = 0.01f;
    // In strip order: the last two corners would have to be swapped to walk around the quad's
    // edge, as the Quads primitive needs.
    static constexpr Vector3f kCorners[] = {
        {-kHalf, -kHalf, 0}, {-kHalf, kHalf, 0}, {kHalf, -kHalf, 0}, {kHalf, kHalf, 0}};

    // Has to be declared before the adapter, which is looked up in it, and before the window, so
    // that the library is unloaded only after the device is gone.
    SharedLibrary m_Library{VORNA_TEST_ADAPTER};
    D3D9::TestAdapter& adapter = *static_cast<D3D9::TestAdapter*>(m_Library.FindSymbol(D3D9::TestAdapter::kSymbol));
    std::optional<DeviceWindow> window;
    std::unique_ptr<VBO> m_Quad;
    OneTexture m_Shaders;
};

// Each card is described by vendor, shader version, texture count, driver build and memory. The
// test then compares the end of the printed report, the shader level and one condition on the
// caps. It needs no device, only a context to query.
TEST_F(Adapter, VendorAndMemoryRulesTakeBackWhatCardsCannotDo)
{
    struct Case {
        uint32_t vendor;
        uint32_t shaderVersion;
        uint32_t textures;
        uint64_t build;
        int32_t videoMemoryMB;
        const char* lastLine;
        int32_t shaderLevel;
        std::function<bool(const GraphicsCaps&)> holds;
    };
    // Builds 9147 and 9148 lie on either side of a limit: the older driver also loses full-screen
    // antialiasing. Memory is raised to a minimum that depends on the card: 16 MB becomes 32 in
    // the first row, 4 MB becomes 8 in the kSis row.
    const Case cases[] = {
        {0x1234, ShaderVersion(3, 0), 8, 1, 16, "less than 32MB for PS2.0 card)\n", 30,
         [](auto& caps) { return caps.vendorString == "Unknown (ID=1234)" && caps.videoMemoryMB == 32; }},
        {kAti, ShaderVersion(1, 1), 3, 1, 64, "VRAM:     64 MB\n", 7,
         [](auto& caps) { return caps.limitedTextureTransforms && caps.rgbaDecodeBias == -0.61f / 255; }},
        {kNvidia, ShaderVersion(2, 0), 8, 9147, 64, "(buggy pre-GeForce6 driver)\n", 20,
         [](auto& caps) { return caps.noRenderToCubemap && caps.noFullscreenAntiAliasing; }},
        {kNvidia, ShaderVersion(2, 0), 8, 9148, 64, "cubemap on pre-GeForce6\n", 20,
         [](auto& caps) { return caps.noRenderToCubemap && !caps.noFullscreenAntiAliasing; }},
        {kS3, 0, 1, 1, 64, "on old S3 card\n", 5, [](auto& caps) { return !caps.hasRenderToTexture; }},
        {kSis, ShaderVersion(2, 0), 8, 1, 4, "turning off render textures (16MB card)\n", 10,
         [](auto& caps) { return caps.videoMemoryMB == 8 && !caps.hasMultiSample && caps.maxCubeMapSize == 1024; }},
        {kIntel, 0, 4, 3750, 64, "512 on buggy Intel driver\n", 7,
         [](auto& caps) { return caps.maxRenderTextureSize == 512 && caps.passOffsetUnits == -1; }},
        {0, ShaderVersion(1, 1), 4, 1, 32, "RT size of 512 (32MB card)\n", 10,
         [](auto& caps) { return caps.fullVersionString == "Direct3D 9.0c [test 6.14.10.1]"; }},
    };
    const VirtualDesktop desktop;
    for (const Case& card : cases) {
        // A driver version packs four 16-bit numbers. The upper three are 6, 14 and 10 here, and
        // the build fills the low 16 bits, so build 1 is reported as 6.14.10.1. Assigning the
        // whole adapter also clears what the card before it had set.
        adapter = {CardWith(card.shaderVersion, card.textures), {}, card.vendor, 0x0006'000E'000A'0000u | card.build};
        const auto context = D3D9Context::Create(VORNA_TEST_ADAPTER, D3D9::DeviceType::Hardware);
        testing::internal::CaptureStdout();
        FillGraphicsCapsD3D9(*context, card.videoMemoryMB);
        EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith(card.lastLine));
        EXPECT_EQ(GetGraphicsCaps().shaderLevel, card.shaderLevel) << card.lastLine;
        EXPECT_TRUE(card.holds(GetGraphicsCaps())) << card.lastLine;
    }
}

// Creation fails at three successive points, and each leaves one line in the output, in the order
// of the calls.
TEST_F(Adapter, GivesNoDeviceWithoutALibraryOrADepthFormat)
{
    const VirtualDesktop desktop;
    adapter.missingFormats = {Format::D16, Format::D24X8, Format::D24S8};
    testing::internal::CaptureStdout();
    // The first path does not exist. The second library loads but has no Direct3DCreate9. The
    // third has it, but its card lacks all three depth formats and so offers no usable mode.
    EXPECT_FALSE(CreateGfxDeviceD3D9({"/nowhere/d3d9.so"}));
    EXPECT_FALSE(CreateGfxDeviceD3D9({"libm.so.6"}));
    EXPECT_FALSE(CreateGfxDeviceD3D9({VORNA_TEST_ADAPTER}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "d3d: no D3D9 installed\nd3d: Direct3DCreate9 not found\nd3d: no video modes available\n");
}

TEST_F(Adapter, TakesTheSamplesThatFitAndReadsThemBackResolved)
{
    adapter.missingFormats = {Format::D24X8};
    GfxDevice& device = Open();
    // Six samples are requested and four granted. Since D24X8 is missing, the depth buffer becomes
    // D24S8.
    const auto screen = InitializeOrResetD3D9Device({&window->GetWindow(), {64, 64}, 60, false, true, 6});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->antiAliasing, 4);
    EXPECT_EQ(adapter.parameters.backBufferFormat, Format::A8R8G8B8);
    EXPECT_EQ(adapter.parameters.autoDepthStencilFormat, Format::D24S8);
    EXPECT_EQ(adapter.parameters.presentationInterval, D3D9::PresentInterval::One);
    // The 60 asked for must not reach the card: Direct3D 9 requires a refresh rate of zero for a
    // windowed swap chain.
    EXPECT_EQ(adapter.parameters.fullScreenRefreshRate, 0u);
    // The reset has to leave a scene open, because the drawing below starts without a BeginFrame.
    EXPECT_FALSE(device.IsOutsideFrame());
    // A multisampled back buffer cannot be read directly, so a correct color also shows that the
    // samples were resolved first.
    EXPECT_THAT(DrawImmediately(kGreen), IsColor(kGreen));
}

TEST_F(Adapter, LightsAlikeByGeneratedShadersAndByTheFixedPath)
{
    // Each light shines on the quad head on; the lamps are two units away, which halves them.
    const VertexLight sun{.position = {0, 0, -1, 0}, .color = kRed, .type = LightType::Directional};
    // At a distance of 2 the attenuation is 1 / (1 + 0.25 * 2 * 2) = 0.5.
    const VertexLight lamp{.position = {0, 0, 0, 1}, .color = kGreen, .range = 5, .quadraticAttenuation = 0.25f};
    const VertexLight spot{{0, 0, 0, 1}, {0, 0, -1, 0}, kBlue, 5, 0.25f, 40, LightType::Spot};
    // Version 3.0 lights with generated shaders, version 0 with the fixed path. The expected
    // colors are the same for both.
    for (const uint32_t version : {ShaderVersion(3, 0), 0u}) {
        adapter.changeCaps = CardWith(version);
        GfxDevice& device = Open();
        // The indices leave gaps and the kinds of light are mixed, so neither an unbroken run of
        // lights nor an order by type may be assumed.
        for (const auto& [index, light] : {std::pair{1, lamp}, {2, sun}, {5, spot}}) {
            device.SetLight(index, light, KeepCache::No);
            device.EnableLight(index);
        }
        device.SetAmbient(ColorRGBA::kWhite * 0.5f);
        device.SetMaterial({ColorRGBA::kWhite * 0.2f, ColorRGBA::kWhite * 0.4f, ColorRGBA::kWhite * 0.2f, {}, 0.5f});
        for (const bool specular : {true, false}) {
            // Ambient light gives 0.5 * 0.2 = 0.1. The sun adds 0.4 diffuse and, if enabled, 0.2
            // specular to red, which makes 0.7. The halved lamps add 0.3 each to green and blue,
            // which makes 0.4.
            const float lit = specular ? 0.6f : 0.4f;
            device.SetLighting(true, specular);
            EXPECT_THAT(DrawFromBuffer(), IsColor({0.1f + lit, 0.1f + lit / 2, 0.1f + lit / 2})) << version;
            EXPECT_THAT(DrawImmediately(), IsColor({0.1f + lit, 0.1f + lit / 2, 0.1f + lit / 2})) << version;
        }
        // A switch of path in between must not leave the lighting on.
        DrawFromBuffer();
        device.SetLighting(false, false);
        EXPECT_THAT(DrawImmediately(kBlue), IsColor(kBlue));

        // Drawing what was drawn before neither assembles nor links.
        const int32_t assemblies = adapter.assemblies;
        const int32_t links = adapter.linkedPrograms;
        // The same state as in the first round of the loop above, so every program it needs exists
        // already.
        device.SetLighting(true, true);
        DrawFromBuffer();
        DrawImmediately();
        EXPECT_EQ(adapter.assemblies, assemblies);
        EXPECT_EQ(adapter.linkedPrograms, links);
        // Guards the two comparisons before it: a counter that stayed at zero would be equal
        // whatever happened.
        EXPECT_GT(links, 0);
    }
}

TEST_F(Adapter, AnOldCardFallsBackToPlainFormatsAndItsOwnStages)
{
    adapter = {CardWith(0, 2), {Format::DXT1, Format::A8R8G8B8, Format::A8}, kNvidia};
    GfxDevice& device = Open();
    // Mixed processing is what lets a Direct3D 9 device change between hardware and software
    // vertex processing later, which the end of this test depends on.
    EXPECT_TRUE(HasAny(adapter.createFlags, D3D9::CreateFlags::MixedVertexProcessing));

    constexpr CombineOperand kTexel{CombineSource::Texture},
        kTexelAlpha{CombineSource::Texture, CombineModifier::Alpha};
    const CombineCode plain = CombineCode::Binary(CombineOperation::Replace, kTexel);
    // Refused are an Add scaled by four and then three stages on a card with two textures.
    EXPECT_FALSE(SetStages({{{}, CombineCode::Binary(CombineOperation::Add, kTexel, kTexel, 4), plain}}));
    EXPECT_FALSE(SetStages(std::vector<TextureCombinerDesc>(3, {{}, plain, plain})));

    struct Case {
        TextureFormat format;
        std::vector<uint8_t> pixels;
        Format stored;
        CombineOperand shown;
        ColorRGBA expected;
    };
    // Each format the card lacks is converted to one it has. The alpha of 102 is 102 / 255 = 0.4
    // and is made visible by copying alpha into the color. The last format is not decoded: it is
    // black although all its bytes are 255.
    const Case cases[] = {
        {TextureFormat::DXT1, {0x00, 0xF8, 0, 0, 0, 0, 0, 0}, Format::A4R4G4B4, kTexel, kRed},
        {TextureFormat::Alpha8, std::vector<uint8_t>(16, 102), Format::A8L8, kTexelAlpha, {0.4f, 0.4f, 0.4f}},
        {TextureFormat::CompressedRGB4Bit, std::vector<uint8_t>(32, 255), Format::A4R4G4B4, kTexel, ColorRGBA::kBlack},
    };
    for (const auto& [format, pixels, stored, shown, expected] : cases) {
        device.UploadTexture2D({.texture = kTexture, .pixels = pixels, .width = 4, .height = 4, .format = format});
        EXPECT_EQ(adapter.lastTexture.format, stored);
        ASSERT_TRUE(SetStages({{{}, CombineCode::Binary(CombineOperation::Replace, shown), plain}}));
        EXPECT_THAT(DrawFromBuffer(), IsColor(expected)) << ToUnderlying(format);
    }

    Matrix4x4f projective;
    // Brings z into the fourth texture coordinate, which makes the lookup projective. The card
    // cannot do this itself, so the draw has to switch vertex processing to software.
    projective(3, 2) = 1;
    EXPECT_FALSE(adapter.softwareVertexProcessing);
    device.SetTextureTransform(0, {TextureDimension::Tex2D, TexGenMode::EyeLinear, false, projective});
    DrawFromBuffer();
    EXPECT_TRUE(adapter.softwareVertexProcessing);
}

TEST_F(Adapter, RecoversALostDeviceInTwoFrames)
{
    const LogCapture log;
    GfxDevice& device = Open();
    // From here to the first draw the device collects things that a loss affects: a render
    // texture, a binding to it on unit 3, a dynamic chunk and a filled buffer. Direct3D 9 refuses
    // a reset while any resource in its default pool is alive, so one that is forgotten would keep
    // the device from coming back.
    device.SetMaxQueuedFrames(1);
    const auto createRenderTexture = [&] {
        s_RenderTexture = device.CreateRenderTexture({kTexture, 16, 16, DepthBufferFormat::Depth24, true});
        return s_RenderTexture != nullptr;
    };
    ASSERT_TRUE(createRenderTexture());
    device.SetTexture(3, kTexture, TextureDimension::Tex2D, KeepCache::No);
    device.GetDynamicVBO().GetChunk(ChannelMask::Vertex, 3, 3, ChunkPrimitive::IndexedTriangles);
    device.GetDynamicVBO().ReleaseChunk(0, 0);
    DrawFromBuffer();

    // Sets what the card reports, then ends one frame and begins the next, where the device
    // reacts. The result is true only if the device is valid and a scene is open.
    const auto runFrame = [&](D3D9::Result level) {
        adapter.cooperativeLevel = level;
        device.EndFrame();
        device.PresentFrame();
        device.BeginFrame();
        return device.IsValidState() && !device.IsOutsideFrame();
    };
    // While the device is merely lost nothing can be restored, so the quad keeps its buffer. As
    // soon as a reset is allowed, the buffers and the texture are dropped, though that frame is
    // still not drawn.
    EXPECT_FALSE(runFrame(D3D9::Result::DeviceLost));
    EXPECT_FALSE(m_Quad->IsVertexBufferLost());
    EXPECT_FALSE(runFrame(D3D9::Result::DeviceNotReset));
    EXPECT_TRUE(m_Quad->IsVertexBufferLost());
    EXPECT_FALSE(device.IsTexture(kTexture));
    // Passes on the level that the adapter holds by now instead of a fixed success, so the frame
    // is valid only if the reset really took place.
    EXPECT_TRUE(runFrame(adapter.cooperativeLevel));

    SetStages({});
    EXPECT_THAT(DrawFromBuffer(), IsColor(ColorRGBA::kWhite));
    // The same texture ID has to be free again after the loss.
    EXPECT_TRUE(createRenderTexture());
    device.DestroyRenderTexture(s_RenderTexture);
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST_F(Adapter, ShowsNothingOfAFrameThatItLostTheDeviceOver)
{
    // Static so that the lambda can count without a capture.
    static int32_t framesShown = 0;
    const auto countFrameShown = [] { ++framesShown; };
    const LogCapture log;
    GfxDevice& device = Open();
    DrawFromBuffer();
    device.EndFrame();
    // The finished frame is not shown yet. It waits until the next one first clears, and its
    // callback would then raise the counter.
    device.PresentFrameLater(countFrameShown);
    device.BeginFrame();
    // The loss comes after BeginFrame but before the clear, so it is the waiting present that runs
    // into it.
    adapter.cooperativeLevel = D3D9::Result::DeviceLost;
    device.Clear(ClearBuffers::Color, ColorRGBA::kBlack, 1);
    EXPECT_FALSE(device.IsValidState());

    // Nothing drawn while lost, and the reset leaves nothing of it behind to show later.
    device.EndFrame();
    device.PresentFrameLater(countFrameShown);
    adapter.cooperativeLevel = D3D9::Result::DeviceNotReset;
    device.BeginFrame(); // resets
    device.EndFrame();
    device.BeginFrame(); // draws again
    ASSERT_TRUE(device.IsValidState());
    SetStages({});
    EXPECT_THAT(DrawFromBuffer(), IsColor(ColorRGBA::kWhite));
    // Neither the frame that waited when the device was lost nor the one queued during the loss
    // may be counted, even after drawing works again.
    EXPECT_EQ(framesShown, 0);
}

TEST_F(Adapter, ShowsAFrameThatWaitedIntoTheNextOneOutsideItsScene)
{
    static int32_t framesShown = 0;
    GfxDevice& device = Open();
    DrawFromBuffer();
    device.EndFrame();
    device.PresentFrameLater([] { ++framesShown; });
    // Opens the scene while the earlier frame is still waiting. The clear then has to close the
    // scene, present and open it again, since Direct3D 9 does not allow a present between the
    // begin and end of a scene.
    device.BeginFrame();
    device.Clear(ClearBuffers::Color, ColorRGBA::kBlack, 1);

    EXPECT_EQ(framesShown, 1);
    EXPECT_EQ(adapter.presentsInScene, 0);
    // The scene is open again for the frame that cleared.
    SetStages({});
    EXPECT_THAT(DrawFromBuffer(), IsColor(ColorRGBA::kWhite));
    device.EndFrame();
    device.PresentFrame();
    EXPECT_EQ(adapter.presentsInScene, 0);
}

TEST_F(Adapter, FillsEachBuiltinMatrixOfAVertexProgramInItsOwnLayout)
{
    using Registers = std::array<Vector4f, 4>;
    // Takes the rows as columns and transposes, so that the matrices below can be written the way
    // they are read.
    const auto fromRows = [](const Registers& rows) {
        return Matrix4x4f().SetColumns(rows[0], rows[1], rows[2], rows[3]).Transpose();
    };
    // Turned a quarter about z after x is doubled, then moved; its inverse halves x after turning back.
    const Matrix4x4f modelView = fromRows({{{0, -1, 0, 1}, {2, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}});
    // Depth from 1 to 9 in front of the eye, to -1..1.
    const Matrix4x4f projection = fromRows({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.25f, -1.25f}, {0, 0, 0, 1}}});

    // A program reads a matrix from four registers as its rows; a matrix "as stored" is sent by columns. Direct3D's
    // projection looks along +z and leaves depth in 0..1: the same depths go to (z - 1) / 8.
    const std::pair<const char*, Registers> kMatrices[] = {
        {"glstate_matrix_mvp", {{{0, -1, 0, 1}, {2, 0, 0, 2}, {0, 0, -0.125f, -0.5f}, {0, 0, 0, 1}}}},
        {"glstate_matrix_modelview0", {{{0, -1, 0, 1}, {2, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}}}},
        {"glstate_matrix_projection", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.125f, -0.125f}, {0, 0, 0, 1}}}},
        {"glstate_matrix_transpose_modelview0", {{{0, 2, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}}},
        {"glstate_matrix_invtrans_modelview0", {{{0, -1, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 1, 0}, {-1, 1, -3, 1}}}},
    };
    constexpr int32_t kTextureUnits = 8;
    // Slot 0 starts at register 8, where the program reads its position matrix. Five built-in
    // matrices and eight texture matrices make 13 slots, up to register 59.
    const auto firstRegister = [](size_t slot) { return static_cast<int32_t>(4 * slot + 8); };

    GfxDevice& device = Open();
    GpuProgramParameters parameters;
    ChannelAssigns channels;
    // Only the first matrix is used by the program; the others are parameters whose values are
    // looked up in the adapter.
    const std::shared_ptr<GpuProgram> program =
        CreateGpuProgram("vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c8\n", parameters, channels);
    ASSERT_TRUE(program && program->IsSupported());
    for (size_t slot = 0; slot < std::size(kMatrices); ++slot)
        parameters.AddMatrixParam(firstRegister(slot), FastPropertyName(kMatrices[slot].first));
    // Each texture matrix moves x by one more than its unit.
    std::array<Matrix4x4f, kTextureUnits> textureMatrices;
    for (int32_t unit = 0; unit < kTextureUnits; ++unit) {
        textureMatrices[unit].SetTranslate({unit + 1.0f, 0, 0});
        parameters.AddMatrixParam(firstRegister(std::size(kMatrices) + unit),
                                  FastPropertyName("glstate_matrix_texture" + std::to_string(unit)));
        device.SetTextureTransform(unit, {.isIdentity = false, .matrix = textureMatrices[unit]});
    }
    device.SetGpuPrograms(program.get(), nullptr);
    program->ApplyGpuProgram(parameters);
    // Projection and world matrix change after the program was applied, so the draw must send them
    // anew.
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(modelView);
    // Cleared right before the draw, so that everything found later was sent by it.
    adapter.vertexConstants = {};
    device.ImmediateBegin(ImmediatePrimitive::TriangleStrip);
    for (const Vector3f& corner : kCorners)
        device.ImmediateVertex(corner.x, corner.y, corner.z);
    device.ImmediateEnd();

    const auto sent = [&](size_t slot) {
        Registers registers;
        std::copy_n(adapter.vertexConstants.begin() + firstRegister(slot), 4, registers.begin());
        return registers;
    };
    // The first matrix combines the others: the model moves z to z + 3, Direct3D's view turns that
    // into -z - 3, and (-z - 3 - 1) / 8 gives the row -0.125, -0.5.
    for (size_t slot = 0; slot < std::size(kMatrices); ++slot)
        EXPECT_THAT(sent(slot), IsNear(kMatrices[slot].second)) << kMatrices[slot].first;
    for (int32_t unit = 0; unit < kTextureUnits; ++unit) {
        const float x = unit + 1.0f;
        const Registers rows = {{{1, 0, 0, x}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        EXPECT_THAT(sent(std::size(kMatrices) + unit), IsNear(rows)) << "texture " << unit;
    }
    // The program is destroyed at the end of this test, while the device lives on until the
    // fixture is torn down, so it must be unset here.
    device.SetGpuPrograms(nullptr, nullptr);
}

TEST_F(Adapter, SplitsLongImmediateBatchesWithoutLosingTriangles)
{
    GfxDevice& device = Open();
    for (const ImmediatePrimitive primitive : {ImmediatePrimitive::Triangles, ImmediatePrimitive::TriangleStrip}) {
        device.ImmediateBegin(primitive);
        for (int i = 0; i < 8202; ++i)
            device.ImmediateVertex(0, 0, 0);
        device.ImmediateEnd();
    }
    // 8202 vertices are 2734 separate triangles, sent as 2731 and 3; the first batch ends at 8193
    // vertices, a multiple of three. As a strip they are 8200: 8192 vertices give 8190, and the
    // remaining 10 with the last two repeated give 10 more. The split after an even number keeps
    // the winding.
    EXPECT_THAT(adapter.userPrimitiveCounts, ElementsAre(2731, 3, 8190, 10));

    const LogCapture log;
    // The values just outside the units 0 to 7 are reported and otherwise ignored.
    device.ImmediateTexCoord(-1, 0, 0, 0);
    device.ImmediateTexCoord(8, 0, 0, 0);
    EXPECT_THAT(log.GetMessages(), ElementsAre("Invalid unit for texcoord", "Invalid unit for texcoord"));
}

TEST_F(Adapter, DrawsTheLastQuadOfAChunkBeyondTheSharedIndices)
{
    GfxDevice& device = Open();
    // One quad more than kMaxQuadsPerChunk, so the last one is drawn only if the device goes past
    // that limit.
    constexpr int32_t kVertices = 4 * (DynamicVBO::kMaxQuadsPerChunk + 1);
    // The second chunk no longer fits behind the first, and the third outgrows the buffer.
    for (const int32_t count : {kVertices, kVertices, 2 * kVertices}) {
        const auto chunk = device.GetDynamicVBO().GetChunk(ChannelMask::Vertex, count, 0, ChunkPrimitive::Quads);
        ASSERT_TRUE(chunk);
        const Vector3f lastQuad[] = {kCorners[0], kCorners[1], kCorners[3], kCorners[2]};
        // All other quads collapse into a point and cover nothing. Only the last one, in the final
        // 4 * 12 bytes, can turn the middle white.
        std::ranges::fill(chunk->vertices, std::byte{0});
        std::memcpy(chunk->vertices.last(sizeof lastQuad).data(), lastQuad, sizeof lastQuad);
        device.GetDynamicVBO().ReleaseChunk(count, 0);

        LookAtQuad();
        device.GetDynamicVBO().DrawChunk({});
        EXPECT_THAT(window->Capture().GetCenter(), IsColor(ColorRGBA::kWhite)) << count;
    }
}

} // namespace
} // namespace Vorna
