/*
 * Compiles an ARB assembly program in the constructor, owns its GL name until destruction, and
 * uploads its parameters when it is applied. A failed compile marks the object as failed instead
 * of throwing.
 */
#include "Runtime/GfxDevice/opengl/ArbGpuProgram.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

constexpr std::string_view kLevel30Prefix = "3.0-";

void DrainErrors()
{
    // A lost context reports errors without end.
    constexpr int kMaxErrors = 10;
    for (int count = 0; count < kMaxErrors && glGetError() != GL_NO_ERROR; ++count) {
    }
}

} // namespace

ArbGpuProgram::ArbGpuProgram(GpuProgramType type, std::string_view text) : GpuProgramGL(type)
{
    if (!Compile(text))
        MarkFailed();
}

ArbGpuProgram::~ArbGpuProgram()
{
    Delete();
}

bool ArbGpuProgram::Compile(std::string_view text)
{
    // The prefix is ours and not part of the ARB language, so it must be cut off before GL sees
    // the text: "3.0-!!ARBfp1.0" becomes "!!ARBfp1.0".
    if (text.starts_with(kLevel30Prefix)) {
        if (GetGraphicsCaps().shaderLevel < kShaderLevelFragmentPrograms3)
            return false;
        text.remove_prefix(kLevel30Prefix.size());
    }
    const GLenum target = GetProgramTarget(GetType());
    if (target == GL_NONE) {
        GetShaderContext().ReportError("Wrong script type passed to CreateARB", kNoLine);
        return false;
    }
    if (!IsSupported())
        return false;

    const auto length = static_cast<GLsizei>(text.size());
    glGenProgramsARB(1, &m_Name);
    glBindProgramARB(target, m_Name);
    // The length is passed along, so the text needs no terminating zero.
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, length, text.data());
    // GL sets the position to -1 when the whole string was accepted.
    if (GetGLInteger(GL_PROGRAM_ERROR_POSITION_ARB) == -1)
        return true;

    PrintToConsole("ARB shader compile error: %s for %.*s\n", GetGLString(GL_PROGRAM_ERROR_STRING_ARB).c_str(), length,
                   text.data());
    DrainErrors();
    Delete();
    return false;
}

void ArbGpuProgram::Delete()
{
    if (m_Name != 0)
        glDeleteProgramsARB(1, &m_Name);
    // Zero makes a second call harmless, as when the destructor follows a failed compile.
    m_Name = 0;
}

void ArbGpuProgram::ApplyGpuProgram(const GpuProgramParameters& parameters) const
{
    // Local parameters go to the program bound at this target, so this one must be bound already.
    const GLenum target = GetProgramTarget(GetType());
    for (const VectorParameter& vector : parameters.vectors) {
        if (vector.IsTextureBound())
            QueueTextureBoundParameter(vector);
        else
            glProgramLocalParameter4fvARB(target, vector.index, vector.value.Get().GetPtr());
    }
    for (const MatrixParameter& parameter : parameters.matrices) {
        const Matrix4x4f& matrix = GetShaderContext().LookupMatrix(parameter.name);
        // A matrix fills four parameters in a row: index 8 takes 8 to 11.
        for (int row = 0; row < 4; ++row)
            glProgramLocalParameter4fvARB(target, static_cast<GLuint>(parameter.index) + row,
                                          matrix.GetRow(row).GetPtr());
    }
    if (GetKind() == GpuProgramKind::Fragment)
        BindTextures(parameters.textures);
}

} // namespace Vorna
