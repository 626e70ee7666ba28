/*
 * Holds the state that passes inherit by copying, and sends it to the device. `SetProgram` assigns
 * a program to the stages it serves and merges its channels. `ApplyState` then selects a variant
 * for each stage, binds the programs, applies their parameters and sends the render state last. A
 * global keeps the default state, which has to be set before it is first read.
 */
#include "Runtime/ShadeLang/PassState.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace Vorna::ShadeLang {

namespace {

std::unique_ptr<PassState> gDefaultPassState;

} // namespace

// The members are listed by hand: one that is left out, as the name is, silently gets its default
// in the copy. A new member that blocks should inherit must be added here.
PassState::PassState(const PassState& other)
    : m_VertexProgram(other.m_VertexProgram),
      m_FragmentProgram(other.m_FragmentProgram),
      m_RenderState(other.m_RenderState),
      m_Channels(other.m_Channels),
      m_Tags(other.m_Tags),
      m_LOD(other.m_LOD),
      m_HasUnsupportedProgram(other.m_HasUnsupportedProgram)
{
}

void PassState::Reset()
{
    m_VertexProgram = m_FragmentProgram = nullptr;
    m_RenderState = {};
    m_Name.clear();
    m_LOD = 0;
}

void PassState::AddChannels(ChannelAssigns& target, bool&)
{
    target.MergeFrom(m_Channels);
}

void PassState::SetProgram(const std::shared_ptr<const Program>& program)
{
    if (!program)
        return;
    // The mark is not lifted by a later program that runs, so the state, and any copy of it, stays
    // unsupported.
    if (!program->IsSupported())
        m_HasUnsupportedProgram = true;
    // The last program set for a stage wins. One that serves only vertices leaves the fragment
    // program alone, so the two stages can come from different programs.
    if (HasAny(program->GetSupportedKinds(), GpuProgramKind::Vertex))
        m_VertexProgram = program;
    if (HasAny(program->GetSupportedKinds(), GpuProgramKind::Fragment))
        m_FragmentProgram = program;
    program->MergeChannels(m_Channels);
}

bool PassState::HasPrograms(GpuProgramKind kinds) const
{
    // A stage that is not asked about counts as fulfilled: with only a vertex program, asking for
    // Vertex gives true and asking for both gives false.
    return (m_VertexProgram || !HasAny(kinds, GpuProgramKind::Vertex)) &&
           (m_FragmentProgram || !HasAny(kinds, GpuProgramKind::Fragment));
}

ShadowKeywordMask PassState::GetShadowKeywordMask() const
{
    ShadowKeywordMask mask = ShadowKeywordMask::None;
    for (const Program* program : {m_VertexProgram.get(), m_FragmentProgram.get()}) {
        if (program)
            mask |= program->GetShadowKeywordMask();
    }
    return mask;
}

void PassState::ApplyState(GfxDevice& device) const
{
    if (!m_VertexProgram && !m_FragmentProgram) {
        device.SetGpuPrograms(nullptr, nullptr);
        return m_RenderState.Apply(device, false);
    }
    ApplyStateWithPrograms(device);
}

// Out of line, so that a fixed-function pass saves nothing on the stack for it.
[[gnu::noinline]] void PassState::ApplyStateWithPrograms(GfxDevice& device) const
{
    const SubProgram* vertex = m_VertexProgram ? m_VertexProgram->SelectSubProgram(GpuProgramKind::Vertex) : nullptr;
    const SubProgram* fragment =
        m_FragmentProgram ? m_FragmentProgram->SelectSubProgram(GpuProgramKind::Fragment) : nullptr;
    device.SetGpuPrograms(vertex ? vertex->GetGpuProgram() : nullptr, fragment ? fragment->GetGpuProgram() : nullptr);
    if (vertex)
        vertex->ApplyParameters();
    // A variant that serves both stages has one set of parameters.
    if (fragment && fragment != vertex)
        fragment->ApplyParameters();
    m_RenderState.Apply(device, m_VertexProgram != nullptr);
}

const PassState& GetDefaultPassState()
{
    // There is no check for null, so this needs an earlier `SetDefaultPassState`. The reference
    // ends with the next set or destroy.
    return *gDefaultPassState;
}

void SetDefaultPassState(const PassState* state)
{
    // The copy is finished before the old state is freed, so `state` may be the current default
    // itself.
    gDefaultPassState = state ? std::make_unique<PassState>(*state) : std::make_unique<PassState>();
    gDefaultPassState->ClearBindings();
}

void DestroyDefaultPassState()
{
    gDefaultPassState.reset();
}

} // namespace Vorna::ShadeLang
