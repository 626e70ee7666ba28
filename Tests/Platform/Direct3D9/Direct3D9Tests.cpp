/*
 * Loads the Direct3D 9 library and draws small pictures with it, whose pixels are then compared
 * with values worked out by hand. The fixture creates window, library objects and device, and
 * Prepare sets the state that each picture starts from. DrawQuad does the drawing, Read fetches
 * one pixel of the render target, and Fill does both for the whole target. Only the test of
 * Present looks at the window itself, by screenshot.
 */
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Direct3D9/DesktopHost.h"
#include "Platform/System/SharedLibrary.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <gmock/gmock.h>

// The conventions in which the library must differ from the OpenGL beneath it. What the engine draws through it is
// tested with the engine's devices.

namespace Vorna::D3D9 {
namespace {

constexpr uint32_t kSize = 16;
constexpr PackedColor kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = ~0u;

MATCHER_P(IsAbout, expected, testing::PrintToString(reinterpret_cast<void*>(uintptr_t(expected))))
{
    *result_listener << std::hex << arg;
    // Allows each of the four channels to be off by 2 for rounding. The channels are cast to int
    // first, as an unsigned difference would wrap around instead of going negative.
    return std::ranges::all_of(std::array{0, 8, 16, 24}, [&](int shift) {
        return std::abs(int(arg >> shift & 0xFF) - int(expected >> shift & 0xFF)) <= 2;
    });
}

struct Vertex {
    Vector3f position;
    Vector3f normal;
    PackedColor color;
    Vector4f coordinate;
};

// Has to agree with Vertex in offsets and types. DrawQuad passes sizeof(Vertex) as the stride.
constexpr VertexElement kElements[] = {{offsetof(Vertex, position), ElementType::Float3, ElementUsage::Position},
                                       {offsetof(Vertex, normal), ElementType::Float3, ElementUsage::Normal},
                                       {offsetof(Vertex, color), ElementType::Color, ElementUsage::Color},
                                       {offsetof(Vertex, coordinate), ElementType::Float4, ElementUsage::TexCoord}};

class Direct3D9Library : public testing::Test {
protected:
    // Each step needs the one before: the library gives the function that creates m_Direct3D, and
    // the device needs the window named in Parameters. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_Library.IsLoaded()) << m_Library.GetError();
        m_Window = DesktopWindow::Create({"Direct3D", 0});
        m_Window->PlaceWindowed({kSize, kSize});
        m_Direct3D.reset(m_Library.FindFunction<CreateFunction>(kCreateFunctionName)(kSdkVersion, m_Host));
        ASSERT_TRUE(m_Direct3D);
        device = m_Direct3D->CreateDevice(0, DeviceType::Hardware, CreateFlags::HardwareVertexProcessing, Parameters())
                     .value;
        ASSERT_TRUE(device);
        Prepare();
    }

    PresentParameters Parameters(uint32_t samples = kMultiSampleNone) const
    {
        return {.backBufferWidth = kSize,
                .backBufferHeight = kSize,
                .backBufferFormat = Format::A8R8G8B8,
                .multiSampleType = samples,
                .window = m_Window.get(),
                .enableAutoDepthStencil = true,
                .autoDepthStencilFormat = Format::D24X8};
    }

    // Needed again after each Reset, which returns the device to its default state. Lighting is on
    // by default and would replace the vertex colours.
    void Prepare()
    {
        device->SetVertexDeclaration(device->CreateVertexDeclaration(kElements).value);
        device->SetRenderState(RenderState::Lighting, false);
        device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kBlack, 1);
    }

    /// Clockwise, from the centre of one pixel to that of another, facing the camera.
    void DrawQuad(Rect rect, PackedColor color, float depth = 0.5f, Vector4f coordinate = {0, 0, 0, 1})
    {
        // Turns pixel numbers into clip coordinates, with y pointing down: x = 8 gives 2 * 8 / 16
        // - 1 = 0. Direct3D 9 places pixel centres at whole coordinates, so -1 is the centre of
        // pixel 0 and no half pixel is added.
        const auto corner = [&](int32_t x, int32_t y) {
            return Vertex{{2.0f * x / kSize - 1, 1 - 2.0f * y / kSize, depth}, {0, 0, -1}, color, coordinate};
        };
        // The strip runs clockwise when left is less than right. A rectangle with the two
        // exchanged covers the same pixels but winds the other way, which the culling test uses.
        const Vertex strip[] = {corner(rect.left, rect.top), corner(rect.right, rect.top),
                                corner(rect.left, rect.bottom), corner(rect.right, rect.bottom)};
        EXPECT_EQ(device->DrawUserPrimitive(PrimitiveType::TriangleStrip, 2, std::as_bytes(std::span(strip)),
                                            sizeof(Vertex), {}),
                  Result::Ok);
    }

    PackedColor Fill(PackedColor color, Vector4f coordinate = {0, 0, 0, 1})
    {
        DrawQuad({0, 0, kSize, kSize}, color, 0.5f, coordinate);
        return Read(kSize / 2, kSize / 2);
    }

    PackedColor Read(int32_t x, int32_t y)
    {
        // The render target cannot be locked directly here, so all of it is copied to system
        // memory first. Locking the single pixel makes bits point at it.
        const Ref<Surface> copy = device->CreateSystemMemorySurface({kSize, kSize, Format::A8R8G8B8}).value;
        EXPECT_EQ(device->GetRenderTargetData(*device->GetRenderTarget().value, *copy), Result::Ok);
        return *reinterpret_cast<PackedColor*>(copy->LockForReading({x, y, x + 1, y + 1}).value.bits);
    }

    std::vector<std::byte> Assemble(const std::string& text)
    {
        const AssembledShader shader = m_Direct3D->AssembleShader(text);
        EXPECT_EQ(shader.errors, "") << text;
        return shader.byteCode;
    }

    /// The texels fill a row of each face in turn.
    void BindTexture(ResourceType type, uint32_t width, std::span<const PackedColor> texels)
    {
        const Ref<Texture> texture =
            device->CreateTexture({.type = type, .width = width, .format = Format::A8R8G8B8}).value;
        // The number of faces follows from the texels: six of width 1 fill a cube, two of width 2
        // a single row.
        for (uint32_t face = 0; face < texels.size() / width; ++face) {
            std::memcpy(texture->Lock(face, 0, std::nullopt).value.bits, &texels[face * width],
                        width * sizeof texels[0]);
            texture->Unlock();
        }
        device->SetTexture(0, texture);
    }

    // Members are destroyed from the last to the first. The device therefore goes before
    // m_Direct3D, both before the host and window they use, and all of them before the library
    // that holds their code.
    VirtualDesktop desktop;
    SharedLibrary m_Library{LIBRARY_PATH};
    std::unique_ptr<DesktopWindow> m_Window;
    DesktopHost m_Host;
    std::unique_ptr<Direct3D> m_Direct3D;
    std::unique_ptr<Device> device;
};

TEST_F(Direct3D9Library, CountsFromTheTopLeftAndCoversPixelsByTheirCentres)
{
    // Right and bottom are exclusive, as a centre on those edges is not covered. Only columns 2
    // and 3 of rows 1 and 2 turn red.
    DrawQuad({2, 1, 4, 3}, kRed);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(Read(x, y), x >= 2 && x < 4 && y >= 1 && y < 3 ? kRed : kBlack) << x << ", " << y;
    }
}

TEST_F(Direct3D9Library, PresentsUprightWithAndWithoutSamples)
{
    // Each pass has its own colour, so the picture of the first cannot satisfy the second.
    for (const auto& [samples, color] : {std::pair{kMultiSampleNone, kRed}, {4u, kBlue}}) {
        ASSERT_EQ(device->Reset(Parameters(samples)), Result::Ok);
        Prepare();
        DrawQuad({0, 0, 8, 4}, color);
        device->Present();
        const std::string window = desktop.WaitForWindow("Direct3D");
        EXPECT_TRUE(Eventually([&] { return desktop.TakeScreenshot(window).At(2, 2) == (color & 0xFFFFFF); }));
        // Row 13 mirrors row 2 in a height of 16. A picture presented upside down would show the
        // colour here.
        EXPECT_EQ(desktop.TakeScreenshot(window).At(2, kSize - 3), 0u);
    }
}

TEST_F(Direct3D9Library, ClipsDepthBelowZeroAndCullsByTheWindingOnScreen)
{
    // OpenGL's own depth range reaches down to -1 and would keep this quad, but Direct3D clips at
    // 0. The green quad at 0.01 shows that what lies just above 0 stays.
    DrawQuad({0, 0, 4, 4}, kRed, -0.1f);
    // Left and right are exchanged, so this quad winds counterclockwise and the default mode culls
    // it. The green one is turned the same way and appears once clockwise faces are culled
    // instead.
    DrawQuad({8, 0, 4, 4}, kRed);
    device->SetRenderState(RenderState::CullMode, Cull::Clockwise);
    DrawQuad({12, 0, 8, 4}, kGreen, 0.01f);
    EXPECT_THAT((std::array{Read(2, 2), Read(6, 2), Read(10, 2)}), testing::ElementsAre(kBlack, kBlack, kGreen));
}

TEST_F(Direct3D9Library, ClearsWithinTheViewportUntilTheTargetChanges)
{
    // Clear ignores this mask, but drawing obeys it. That is why the blue Fill at the end leaves
    // the green of the clear.
    device->SetRenderState(RenderState::ColorWriteEnable, ColorWrite::None);
    device->SetViewport({0, 0, 4, 4});
    device->Clear(ClearFlags::Target, kRed, 1);
    EXPECT_THAT((std::array{Read(3, 3), Read(4, 4)}), testing::ElementsAre(kRed, kBlack));

    // Setting even the same target resets the viewport to its full size. Otherwise pixel (8, 8),
    // which Fill reads, would stay black.
    device->SetRenderTarget(device->GetRenderTarget().value);
    device->Clear(ClearFlags::Target, kGreen, 1);
    EXPECT_EQ(Fill(kBlue), kGreen);
}

TEST_F(Direct3D9Library, RunsEveryOperandFormOfTheFirstPixelShaders)
{
    // The texture is (0.2, 0.2, 0.2, 0.8), the vertex colour 0.4 throughout.
    BindTexture(ResourceType::Texture, 1, std::array{0xCC333333u});
    // 1- applies before _bias and _bx2. The first case is 0.4 + ((1 - 0.2) - 0.5) = 0.7, or 0xB2.
    // In the fourth, 0.8 becomes 0.6 with _bx2 and 0.3 with _bias, and the three products add up
    // to 0.54, or 0x8A. The vertices have no second colour, so v1 adds nothing.
    const std::pair<const char*, PackedColor> cases[] = {
        {"add r0.rgb, v0, 1-t0_bias", 0xFFB2B2B2},        {"add r0.rgb, v0, 1-t0_bias.a", 0xFF1A1A1A},
        {"mad r0.rgb, v0, t0.a, -1-t0.a", 0xFF1F1F1F},    {"dp3 r0.rgb, t0.a_bx2, t0_bias.a", 0xFF8A8A8A},
        {"mul r0.rgb, 1-t0_bx2, 1-v0.a_bx2", 0xFF1F1F1F}, {"add r0.rgb, v0, v1", 0xFF666666},
    };
    // The constant supplies the alpha through the paired mov, so the instruction under test
    // decides only the colour.
    device->SetPixelShaderConstantF(0, std::array{Vector4f(1, 1, 1, 1)});
    for (const auto& [instruction, expected] : cases) {
        const std::string text = std::string("ps_1_1\ntex t0\n") + instruction + "\n+mov r0.a, c0\n";
        device->SetPixelShader(device->CreatePixelShader(Assemble(text)).value);
        EXPECT_THAT(Fill(0x66666666), IsAbout(expected)) << instruction;
    }
    // Lines are counted from one, and the version is the first.
    EXPECT_THAT(m_Direct3D->AssembleShader("ps_2_0\nfoo r0").errors, testing::HasSubstr("(2): Unknown instruction"));
}

TEST_F(Direct3D9Library, SamplesAsTheStageSaysAndFogsAfterThePixelShader)
{
    // The empty text stands for no pixel shader. Both ways of drawing have to give the same
    // colours.
    for (const char* text : {"", "ps_1_1\ntex t0\nmov r0, t0"}) {
        SCOPED_TRACE(text);
        device->SetPixelShader(*text ? device->CreatePixelShader(Assemble(text)).value : nullptr);
        // The faces come in the order +X, -X, +Y, -Y, +Z, -Z, so downwards is the fourth, blue. A
        // flipped Y axis would give green.
        BindTexture(ResourceType::CubeTexture, 1, std::array{kRed, kRed, kGreen, kBlue, kRed, kRed});
        EXPECT_EQ(Fill(kWhite, {0, -1, 0, 1}), kBlue);

        BindTexture(ResourceType::Texture, 2, std::array{kRed, kGreen});
        // Without projection 0.75 falls on the second texel, whatever the last coordinate is. With
        // it, 0.75 / 3 = 0.25 falls on the first.
        EXPECT_EQ(Fill(kWhite, {0.75f, 0, 0, 3}), kGreen);
        device->SetTextureStageState(0, StageState::TextureTransformFlags, TextureTransform::Projected);
        EXPECT_EQ(Fill(kWhite, {0.75f, 0, 0, 3}), kRed);
        device->SetTextureStageState(0, StageState::TextureTransformFlags, TextureTransform::Disable);

        device->SetRenderState(RenderState::FogEnable, true);
        device->SetRenderState(RenderState::FogTableMode, FogMode::Linear);
        device->SetRenderState(RenderState::FogEnd, 2.0f);
        device->SetRenderState(RenderState::FogColor, kBlue);
        // The quad is at depth 0.5 and fog starts at 0 by default, so (2 - 0.5) / 2 = 0.75 of the
        // red remains, 0xBF, and a quarter of the blue is added, 0x40.
        EXPECT_THAT(Fill(kWhite, {0.25f, 0, 0, 1}), IsAbout(0xFFBF0040));
        device->SetRenderState(RenderState::FogEnable, false);
    }
}

TEST_F(Direct3D9Library, IndexesConstantsInALoop)
{
    // The loop runs twice, as i1.x is 2. r1 holds 0 and then 4, so the passes add c61 and c65 to
    // the opaque black of c1. c65 counts as zero until it is set, which gives red first and white
    // afterwards.
    device->SetVertexShader(device
                                ->CreateVertexShader(Assemble(R"(vs_2_0
        dcl_position v0
        mov oPos, v0
        mov r0, c1
        mov r1, c0.x
        rep i1
          mova a0.x, r1.x
          add r0, r0, c61[a0.x]
          add r1, r1, c0.y
        endrep
        mov oD0, r0)"))
                                .value);
    device->SetVertexShaderConstantF(0, std::array{Vector4f(0, 4, 0, 0), Vector4f(0, 0, 0, 1)});
    device->SetVertexShaderConstantF(61, std::array{Vector4f(1, 0, 0, 0)});
    device->SetVertexShaderConstantI(1, std::vector(1, std::array{2, 0, 0, 0}));
    EXPECT_EQ(Fill(kBlack), kRed);
    device->SetVertexShaderConstantF(65, std::array{Vector4f(0, 1, 1, 0)});
    EXPECT_EQ(Fill(kBlack), kWhite);
}

TEST_F(Direct3D9Library, LightsVerticesWithinRangeAndCone)
{
    device->SetRenderState(RenderState::Lighting, true);
    // Adds blue of 0x80 to every result, so a light that does not reach the quad leaves
    // 0xFF000080.
    device->SetRenderState(RenderState::Ambient, 0x00000080);
    device->SetMaterial({.ambient = {1, 1, 1}});
    device->LightEnable(3, true);

    // A hundred units in front of the quad, whose diffuse colour is that of its vertices.
    const Light point{
        .type = LightType::Point, .position = {0, 0, -99.5f}, .range = 200, .attenuation0 = 1, .attenuation2 = 1e-4f};
    Light distant = point, spot = point, askew = point;
    // The quad is 100 units away, beyond this range. Within range, the attenuation 1 + 1e-4 * 100
    // * 100 = 2 halves the red to 0x80.
    distant.range = 50;
    spot.type = askew.type = LightType::Spot;
    spot.theta = askew.theta = 0.5f;
    // phi is the full angle of the cone, so light reaches 0.5 radians to each side. The askew
    // direction is 45 degrees off, about 0.785, and misses the quad.
    spot.phi = askew.phi = 1;
    askew.direction = {1, 0, 1};
    // The first light sets only a direction, of length 2. Normalized, its part along the normal is
    // 1 / 2, which again gives a red of 0x80.
    const std::pair<Light, PackedColor> cases[] = {{{.direction = {std::sqrt(3.0f), 0, 1}}, 0xFF800080},
                                                   {point, 0xFF800080},
                                                   {distant, 0xFF000080},
                                                   {spot, 0xFF800080},
                                                   {askew, 0xFF000080}};
    for (const auto& [light, expected] : cases) {
        device->SetLight(3, light);
        EXPECT_THAT(Fill(kRed), IsAbout(expected));
    }
}

} // namespace
} // namespace Vorna::D3D9
