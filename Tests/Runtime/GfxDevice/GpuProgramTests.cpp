/*
 * Covers the creation of GPU programs from text: the prefix decides the type, equal texts share
 * one program while somebody holds it, and bad texts are reported once. The later tests apply a
 * program's parameters and look at what reaches the device. A program that fails to compile is
 * still an object, merely an unsupported one, whereas a text of unknown or foreign type gives
 * null.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// For tests that need only the program; the parameters and channels filled in for it are thrown
// away.
std::shared_ptr<GpuProgram> Create(std::string_view text)
{
    GpuProgramParameters parameters;
    ChannelAssigns channels;
    return CreateGpuProgram(text, parameters, channels);
}

TEST(GpuProgram, ThePrefixPicksTheTypeOnItsOwnRendererOnly)
{
    using enum GpuProgramType;
    const std::pair<const char*, GpuProgramType> cases[] = {
        {"!!ARBvp1.0", ArbVertex},   {"3.0-!!ARBvp1.0", ArbVertex},
        {"!!ARBfp1.0", ArbFragment}, {"3.0-!!ARBfp1.0", ArbFragment},
        {"!!ATIfs1.0", AtiFragment}, {"!!GLSL", Glsl},
        {"vs_1_1", D3D9Vertex},      {"vs_2_0", D3D9Vertex},
        {"vs_3_0", D3D9Vertex},      {"ps_2_0", D3D9Pixel},
        {"ps_3_0", D3D9Pixel},       {"!!TS1.0", None},
        {"!!RC1.0", None},
    };
    LogCapture log;
    for (const RendererKind renderer : {RendererKind::Null, RendererKind::OpenGL, RendererKind::Direct3D9}) {
        const ScopedRecordingDevice device(renderer);
        for (const auto& [prefix, type] : cases) {
            // Relies on the Direct3D 9 types coming after the OpenGL ones in the enum. For None
            // the choice makes no difference, as null is expected on both.
            const RendererKind home = type >= D3D9Vertex ? RendererKind::Direct3D9 : RendererKind::OpenGL;
            const std::shared_ptr<GpuProgram> program = Create(std::string(prefix) + "\nEND");
            EXPECT_EQ(program ? program->GetType() : None, renderer == home ? type : None) << prefix;
        }
    }
    // A known prefix on the wrong renderer is refused silently, unlike the unrecognized text in
    // ReportsEachBadTextOnce.
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST(GpuProgram, IsSharedWhileHeldAndDescribedToEveryUser)
{
    const ScopedRecordingDevice device;
    std::shared_ptr<GpuProgram> first = Create("!!GLSL main");
    GpuProgramParameters parameters;
    ChannelAssigns channels;
    // The second request compiles nothing, yet its own parameters and channels must still be
    // filled in. The compiler sees " main", without the prefix.
    EXPECT_EQ(CreateGpuProgram("!!GLSL main", parameters, channels), first);
    EXPECT_EQ(parameters.vectors.size(), 1u);
    EXPECT_EQ(channels.GetChannelMask(), ChannelMask::Vertex);
    EXPECT_THAT(device->compiledPrograms, ElementsAre(" main"));

    // This was the last owner, so the program goes away and the same text has to be compiled
    // again. The cache by itself keeps nothing alive.
    first.reset();
    EXPECT_NE(Create("!!GLSL main"), nullptr);
    EXPECT_EQ(device->compiledPrograms.size(), 2u);
}

TEST(GpuProgram, ReportsEachBadTextOnce)
{
    const ScopedRecordingDevice device;
    LogCapture log;
    testing::internal::CaptureStdout();
    for (int repeat = 0; repeat < 2; ++repeat)
        EXPECT_EQ(Create("// !!error in line 3"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Shader had programs with errors, disabling subshader\n");

    // The two texts alternate, so remembering only the latest one would not be enough to report
    // each once. The long text is cut to its first ten characters in the message.
    for (const char* text : {"", "0123456789abc", "", "0123456789abc"})
        EXPECT_EQ(Create(text), nullptr);
    EXPECT_THAT(log.Take(), ElementsAre("ShadeLang error: Empty program string",
                                        "ShadeLang error: Unrecognized program string: 0123456789 ..."));
}

TEST(GpuProgram, IsUnsupportedWhenBrokenOrBeyondTheHardware)
{
    const ScopedRecordingDevice device;
    GetGraphicsCaps().hasFragmentPrograms = false;
    EXPECT_TRUE(Create("!!ARBvp1.0")->IsSupported());
    // The result is used without a null check: failing to compile must still give a program.
    EXPECT_FALSE(Create("!!ARBvp1.0 BROKEN")->IsSupported());
    EXPECT_FALSE(Create("!!ARBfp1.0")->IsSupported());
}

TEST(GpuProgram, TilingParametersWaitForTheirTexture)
{
    const ScopedRecordingDevice device;
    GpuProgramParameters parameters;
    // The index passed is the size before the call, so each parameter is numbered by its place in
    // the list.
    const auto add = [&](int32_t dimension, const char* name) {
        parameters.AddVectorParam(std::ssize(parameters.vectors), dimension, name,
                                  ShadeLang::VectorRef(FastPropertyName(name)));
        return parameters.vectors.back().IsTextureBound();
    };
    // A tiling parameter needs four components and a texture name in front of "_ST". The first two
    // lack one or the other and stay ordinary vectors.
    EXPECT_FALSE(add(3, "_MainTex_ST"));
    EXPECT_FALSE(add(4, "_ST"));
    EXPECT_TRUE(add(4, "_Other_ST"));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(add(4, "_MainTex_ST"));

    const std::shared_ptr<GpuProgram> program = Create("!!ARBvp1.0");
    device->SetGpuPrograms(program.get(), nullptr);
    // The program is applied before the texture's tiling is known. The values follow once the
    // transform is set, and are looked up after BeforeDrawCall.
    program->ApplyGpuProgram(parameters);
    const Vector4f tiling(2, 3, 4, 5);
    device->SetTextureTransform(
        0, {.matrix = Matrix4x4f::kIdentity, .textureName = FastPropertyName("_MainTex"), .scaleOffset = tiling});
    device->BeforeDrawCall(false);

    const std::map<int32_t, Vector4f>& sent = device->state.vertexProgram.vectors;
    // Indices 0 and 1 are ordinary vectors, 2 belongs to another texture, and 3 to 18 ask for
    // _MainTex. Counting from index 2, the sixteenth bound parameter is number 17 and still gets
    // its value; number 18 is one too many.
    EXPECT_NE(sent.at(2), tiling);
    EXPECT_EQ(sent.at(17), tiling);
    EXPECT_FALSE(sent.contains(18)) << "the seventeenth is dropped";
}

TEST(GpuProgram, BindsNoMoreTexturesThanThereAreUnits)
{
    const ScopedRecordingDevice device;
    GpuProgramParameters parameters;
    parameters.textures.resize(kMaxTextureUnits + 1);
    Create("!!ARBfp1.0")->ApplyGpuProgram(parameters);
    EXPECT_EQ(device->GetProgramTextureCount(), kMaxTextureUnits);
}

} // namespace
} // namespace Vorna
