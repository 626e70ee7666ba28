/*
 * Turns the input into up to three shaders and applies their passes on a recording device that
 * stands in for the graphics card. The engine lives only inside Run, so it starts after the device
 * exists and is gone before the device is. ShadeLang is cleaned up once the engine has ended,
 * which leaves the next input a fresh start.
 */
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

namespace Vorna {
namespace {

constexpr size_t kMaxShaders = 3;

void AddShaders(std::string_view input)
{
    const std::vector<std::string> texts = SplitString(input, '\f');
    // Texts after the third are left out: "a\fb\fc\fd" makes shaders of a, b and c.
    for (size_t i = 0; i < std::min(texts.size(), kMaxShaders); ++i) {
        Shader& shader = MakeObject<Shader>();
        shader.AssignScript(texts[i]);
        // The name comes from the position, not from the text, and is registered after parsing, so
        // "A" is parsed before "B" can be looked up.
        GetScriptMapper().AddShader(&shader, std::string(1, static_cast<char>('A' + i)));
    }
}

void ApplyEveryPass(Shader& shader)
{
    Material& material = *Material::CreateMaterial(shader);
    const ShadeLang::IntShader& parsed = shader.GetParsedShader();
    for (int32_t subShader = 0; subShader < parsed.GetSubShaderCount(); ++subShader) {
        for (int32_t pass = 0; pass < parsed.GetSubShader(subShader).GetPassCount(); ++pass) {
            if (material.SetPassWithShader(pass, shader, subShader))
                GetGfxDevice().BeforeDrawCall(false);
        }
    }
    shader.SetShadowCasterPass(&material.GetProperties());
    shader.SetShadowCollectorPass(nullptr);
    shader.SetMaximumLOD(0);
}

void Run(std::string_view input)
{
    const ScopedEngine engine;
    AddShaders(input);
    const std::vector<Shader*> shaders = FindObjectsOfType<Shader>();
    // Each goes before the next is used, which may still hold its passes and programs.
    for (Shader* shader : shaders) {
        ApplyEveryPass(*shader);
        DestroyObject(shader);
    }
}

} // namespace
} // namespace Vorna

/// Form feeds divide the input into the shaders "A", "B" and "C", which may name each other.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    // One byte more or less switches the renderer: 120 bytes run as OpenGL, 121 as Direct3D 9.
    const ScopedRecordingDevice device(size % 2 == 0 ? RendererKind::OpenGL : RendererKind::Direct3D9);
    Run({reinterpret_cast<const char*>(data), size});
    ShadeLang::CleanupShadeLang();
    return 0;
}
