#pragma once

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GpuProgramGL.h"

namespace Vorna {

/// A GLSL program for both stages. Its one text is compiled twice, with VERTEX and with FRAGMENT defined; without an
/// "#ifdef VERTEX" in it there is no vertex shader. Errors go to the ShaderContext.
class GlslGpuProgram final : public GpuProgramGL {
public:
    explicit GlslGpuProgram(std::string_view text);
    ~GlslGpuProgram() override;

    void ApplyGpuProgram(const GpuProgramParameters& parameters) const override;
    void DescribeInputs(GpuProgramParameters& parameters, ChannelAssigns& channels) const override;

private:
    bool Build(std::string_view text);
    bool AttachShader(GLenum stage, std::string_view prelude, std::string_view text);
    void AddAttribute(const std::string& name);
    void AddUniform(const std::string& name, GLenum type);

    GpuProgramParameters m_Uniforms;
    ChannelAssigns m_Attributes;
};

} // namespace Vorna
