#pragma once

#include "Runtime/GfxDevice/opengl/GpuProgramGL.h"

namespace Vorna {

/// A vertex or fragment program in one of OpenGL's assembly languages.
class ArbGpuProgram final : public GpuProgramGL {
public:
    /// Changes what the program's target has bound.
    ArbGpuProgram(GpuProgramType type, std::string_view text);
    ~ArbGpuProgram() override;

    void ApplyGpuProgram(const GpuProgramParameters& parameters) const override;

private:
    bool Compile(std::string_view text);
    void Delete();
};

} // namespace Vorna
