/*
 * Provides what the ShadeLang tests share: builders for programs and stages, a fake texture, and a
 * fixture that runs the library on a recording device. A pass looks its properties up in
 * `material`, the sheet of the current shader, and falls back to `globals` for names missing
 * there. Tests change values in these sheets, apply a pass and read what reached the device.
 */
#pragma once

#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/ShadeLang/TextureSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna::ShadeLang {

inline const FastPropertyName kMainTex("_MainTex");
inline const FastPropertyName kColor("_Color");
inline const FastPropertyName kAmount("_Amount");
inline const FastPropertyName kProjector("_Projector");

class FakeTexture final : public TextureSource {
public:
    explicit FakeTexture(int32_t id, TextureDimension dimension = TextureDimension::Tex2D)
        : info{.instanceID = id, .dimension = dimension}
    {
    }

    TextureSourceInfo DescribeForShaders() const override { return info; }
    using TextureSource::PublishMipBias;
    using TextureSource::PublishUVScale;

    TextureSourceInfo info;
};

inline SubProgram MakeVariant(std::string_view text, const std::vector<std::string>& keywords = {})
{
    SubProgram variant;
    variant.CreateGpuProgram(text);
    variant.AddKeywords(keywords);
    return variant;
}

inline std::shared_ptr<Program> MakeProgram(const std::vector<SubProgram>& variants)
{
    auto program = std::make_shared<Program>();
    for (const SubProgram& variant : variants)
        program->AddSubProgram(variant);
    return program;
}

inline void AddStage(Pass& pass, FastPropertyName texture, FastPropertyName matrix = {})
{
    // SetStages appends, so repeated calls build up stages 0, 1, 2 and so on.
    pass.SetStages(std::array{TextureCombinerDesc{.binding = {texture, matrix}}});
}

/// The running library on a recording device, with a current shader that reads `material`.
class ModelFixture : public testing::Test {
    struct Library {
        Library() { InitShadeLang(); }
        ~Library() { CleanupShadeLang(); }
    };

protected:
    ModelFixture()
    {
        shader.SetCurrentSheet(&material);
        SetCurrentShader(&shader);
    }

    // Member order matters: `globals` can be fetched because the library is already running, and
    // destruction in reverse ends the shader before CleanupShadeLang and the device last.
    ScopedRecordingDevice device;
    Library library;
    LogCapture log;
    BuiltinPropertySheet& globals = *GetGlobalProperties();
    PropertySheet material;
    IntShader shader;
};

} // namespace Vorna::ShadeLang
