#pragma once

#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/opengl/GpuProgramGL.h"

namespace Vorna {

struct GfxDeviceStats;

/// Which programs run at the vertex and the fragment stage.
class ProgramBindingsGL {
public:
    /// Switches all programs off, and forgets that it has.
    void Reset();
    void Forget(GpuProgramKind kind) { m_Stages[GetIndex(kind)].Forget(); }

    /// Null leaves a stage to the fixed function.
    void Bind(const GpuProgramGL* vertex, const GpuProgramGL* fragment, GfxDeviceStats& stats);

    /// Nothing while it is unknown.
    std::optional<GpuProgramType> GetType(GpuProgramKind kind) const;
    bool IsActive(GpuProgramKind kind) const;

private:
    struct Binding {
        GpuProgramType type = GpuProgramType::None;
        GLuint name = 0;

        bool operator==(const Binding&) const = default;
    };

    static size_t GetIndex(GpuProgramKind kind) { return kind == GpuProgramKind::Vertex ? 0 : 1; }
    /// Says whether anything changed.
    bool BindStage(GpuProgramKind kind, const GpuProgramGL* program);

    std::array<Cached<Binding>, 2> m_Stages;
    Cached<GLuint> m_GlslProgram;
};

} // namespace Vorna
