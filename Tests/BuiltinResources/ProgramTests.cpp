/*
 * Checks that the programs inside the built-in shaders compile. One test loads the shaders through
 * the engine on a back end and compares the passes that survived with those in the script. The
 * other needs no engine: it cuts the Direct3D 9 assembly out of the shader texts and hands it
 * straight to the library.
 */
#include "BuiltinResources/Shaders/BuiltinShaders.h"
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Direct3D9/DesktopHost.h"
#include "Platform/System/SharedLibrary.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Pictures/DeviceWindow.h"
#include "Tests/Support/Resources/EngineWithResources.h"

namespace Vorna {
namespace {

// Moves on by one character per match, so overlapping matches count: "aa" is found twice in "aaa".
size_t CountOccurrences(std::string_view text, std::string_view word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

class BuiltinPrograms : public PictureFixture {
protected:
    // Declared before the engine, so it also catches what the engine logs while starting.
    LogCapture m_Log;
    EngineWithResources m_Engine;
};
VORNA_ON_EVERY_BACK_END(BuiltinPrograms);

TEST_P(BuiltinPrograms, AllCompileSoThatNoSubShaderOrPassIsDropped)
{
    // Checks up to the matching GetCapturedStdout must be EXPECT: an ASSERT would leave the test
    // with the capture still running. A failure in the loop prints into the capture too, so the
    // comparison with "" then fails as well.
    testing::internal::CaptureStdout();
    for (const BuiltinShader& source : ListBuiltinShaders()) {
        Shader& shader = *GetBuiltinResource<Shader>(source.resourceName);
        size_t passCount = 0;
        for (const auto& subShader : shader.GetParsedShader().GetSubShaders())
            passCount += subShader->GetPassCount();
        EXPECT_TRUE(shader.IsSupported()) << source.name;
        // Relies on the exact spelling "Pass {" in the script. Subshaders with 3 and 1 passes need
        // it four times.
        EXPECT_EQ(passCount, CountOccurrences(shader.GetScript(), "Pass {")) << source.name;
    }
    // A variant that fails is only reported.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

TEST(BuiltinDirect3DPrograms, AreAllAssembledAndCreatedByTheLibrary)
{
    using namespace D3D9;
    std::set<std::string> programs;
    for (const BuiltinShader& source : ListBuiltinShaders()) {
        // The pieces between quotes include whole programs, recognised by a version right at their
        // start. The set keeps one copy of a program that several shaders share.
        for (const std::string& quoted : SplitString(source.WriteText(), '"')) {
            if (quoted.starts_with("vs_2_0") || quoted.starts_with("ps_2_0"))
                programs.insert(quoted);
        }
    }
    // Without this, a change in how programs are quoted would leave the loop below nothing to
    // check, and the test would pass.
    ASSERT_FALSE(programs.empty());

    const VirtualDesktop desktop;
    // Declared before the objects made from it, so it is destroyed after them and their code stays
    // loaded.
    const SharedLibrary library(DIRECT3D_LIBRARY);
    const auto window = DesktopWindow::Create({"Programs", 0});
    DesktopHost host;
    const std::unique_ptr<Direct3D> direct3D(
        library.FindFunction<CreateFunction>(kCreateFunctionName)(kSdkVersion, host));
    const PresentParameters parameters{
        .backBufferWidth = 16, .backBufferHeight = 16, .backBufferFormat = Format::A8R8G8B8, .window = window.get()};
    const auto device =
        direct3D->CreateDevice(0, DeviceType::Hardware, CreateFlags::HardwareVertexProcessing, parameters).value;
    ASSERT_TRUE(device);

    for (const std::string& program : programs) {
        const AssembledShader assembled = direct3D->AssembleShader(program);
        ASSERT_EQ(assembled.errors, "") << program;
        // The filter above lets in two prefixes, so what is not "vs" is a pixel shader.
        const Result result = program.starts_with("vs") ? device->CreateVertexShader(assembled.byteCode).result
                                                        : device->CreatePixelShader(assembled.byteCode).result;
        ASSERT_EQ(result, Result::Ok) << program;
    }
}

} // namespace
} // namespace Vorna
