#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"

namespace Vorna {

/// Where a program in an assembly language is bound; GL_NONE for other types.
constexpr GLenum GetProgramTarget(GpuProgramType type)
{
    switch (type) {
    case GpuProgramType::ArbVertex: return GL_VERTEX_PROGRAM_ARB;
    case GpuProgramType::AtiFragment: return GL_TEXT_FRAGMENT_SHADER_ATI;
    case GpuProgramType::ArbFragment: return GL_FRAGMENT_PROGRAM_ARB;
    default: return GL_NONE;
    }
}

/// Every program of the OpenGL device.
class GpuProgramGL : public GpuProgram {
public:
    /// 0 when OpenGL holds nothing for it.
    GLuint GetName() const { return m_Name; }

protected:
    using GpuProgram::GpuProgram;

    GLuint m_Name = 0;
};

} // namespace Vorna
