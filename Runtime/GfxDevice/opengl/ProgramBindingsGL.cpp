/*
 * Binds the programs of the vertex and fragment stages and skips OpenGL calls that would change
 * nothing. Bind first settles the GLSL program, which the stages share, then gives each stage its
 * type and name. A cached binding per stage tells whether the target must be switched, the program
 * rebound, or neither. After Reset or Forget a binding is unknown, and the next Bind sets that
 * stage up afresh.
 */
#include "Runtime/GfxDevice/opengl/ProgramBindingsGL.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace Vorna {

namespace {

// Each target is disabled only if its extension exists, as glDisable raises an error for a
// capability it doesn't know.
void DisableAllTargets(GpuProgramKind kind)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (HasAny(kind, GpuProgramKind::Vertex) && caps.hasVertexPrograms)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    if (HasAny(kind, GpuProgramKind::Fragment) && caps.hasATIFragmentShader)
        glDisable(GL_TEXT_FRAGMENT_SHADER_ATI);
    if (HasAny(kind, GpuProgramKind::Fragment) && caps.hasFragmentPrograms)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

// GLSL programs and the fixed function have no target to switch, so for them this does nothing.
void EnableTarget(GpuProgramType type, bool enabled)
{
    if (const GLenum target = GetProgramTarget(type); target != GL_NONE)
        SetGLCapability(target, enabled);
}

// 0 for null and for assembly programs, which in OpenGL means that no GLSL program is in use.
GLuint GetGlslName(const GpuProgramGL* program)
{
    return program && program->GetType() == GpuProgramType::Glsl ? program->GetName() : 0;
}

} // namespace

void ProgramBindingsGL::Reset()
{
    *this = {};
    // The caches are already empty here, so these calls go straight to OpenGL and leave no record.
    if (GetGraphicsCaps().hasGLSL)
        glUseProgramObjectARB(0);
    DisableAllTargets(GpuProgramKind::Both);
}

void ProgramBindingsGL::Bind(const GpuProgramGL* vertex, const GpuProgramGL* fragment, GfxDeviceStats& stats)
{
    // One GLSL program serves both stages.
    const GLuint glslProgram = GetGlslName(vertex) != 0 ? GetGlslName(vertex) : GetGlslName(fragment);
    // Update comes first in the condition so that the cache is kept current even where there is no
    // GLSL.
    if (m_GlslProgram.Update(glslProgram) && GetGraphicsCaps().hasGLSL)
        glUseProgramObjectARB(glslProgram);

    stats.CountProgramCall(GpuProgramKind::Vertex, BindStage(GpuProgramKind::Vertex, vertex));
    stats.CountProgramCall(GpuProgramKind::Fragment, BindStage(GpuProgramKind::Fragment, fragment));
}

bool ProgramBindingsGL::BindStage(GpuProgramKind kind, const GpuProgramGL* program)
{
    // Null becomes type None with name 0, so that the fixed function is cached and compared like
    // any program.
    const Binding binding = program ? Binding{program->GetType(), program->GetName()} : Binding{};
    // Must be read before Update overwrites the cached binding.
    const std::optional<GpuProgramType> previousType = GetType(kind);
    if (!m_Stages[GetIndex(kind)].Update(binding))
        return false;

    // Going from one ArbVertex program to another leaves the target enabled and only binds the new
    // name. Going from ArbVertex to null disables the target and binds nothing.
    if (previousType != binding.type) {
        // If the previous type is unknown, any of the stage's targets might still be enabled, so
        // all are switched off.
        if (previousType)
            EnableTarget(*previousType, false);
        else
            DisableAllTargets(kind);
        EnableTarget(binding.type, true);
    }
    if (const GLenum target = GetProgramTarget(binding.type); target != GL_NONE)
        glBindProgramARB(target, binding.name);
    return true;
}

std::optional<GpuProgramType> ProgramBindingsGL::GetType(GpuProgramKind kind) const
{
    const std::optional<Binding>& binding = m_Stages[GetIndex(kind)].Get();
    return binding ? std::optional(binding->type) : std::nullopt;
}

// An unknown stage counts as inactive; callers that must tell the two apart use GetType.
bool ProgramBindingsGL::IsActive(GpuProgramKind kind) const
{
    return GetType(kind).value_or(GpuProgramType::None) != GpuProgramType::None;
}

} // namespace Vorna
