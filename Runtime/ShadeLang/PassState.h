#pragma once

#include "Runtime/ShadeLang/Program.h"
#include "Runtime/ShadeLang/RenderState.h"
#include "Runtime/ShadeLang/Tags.h"

namespace Vorna::ShadeLang {

/// All that a block of shader text hands down to the blocks inside it: render state, programs, vertex channels, tags
/// and level of detail. Subshaders and passes start as a copy of it. Main thread only.
class PassState {
public:
    PassState() = default;
    /// The copy has no name.
    PassState(const PassState& other);
    PassState& operator=(const PassState&) = delete;
    virtual ~PassState() = default;

    /// Leaves the channels, the tags and the mark of a program that cannot run.
    void Reset();

    RenderState& GetRenderState() { return m_RenderState; }
    const RenderState& GetRenderState() const { return m_RenderState; }

    /// In upper case.
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string_view name) { m_Name = ToUpper(name); }
    int32_t GetLOD() const { return m_LOD; }
    void SetLOD(int32_t lod) { m_LOD = lod; }

    virtual const TagMap& GetTags() const { return m_Tags; }
    /// A key that the state has, if only by inheritance, keeps its value.
    void MergeTags(const TagMap& tags) { m_Tags.insert(tags.begin(), tags.end()); }

    virtual const ChannelAssigns& GetChannels() const { return m_Channels; }
    void AddBindings(const ChannelAssigns& bindings) { m_Channels.MergeFrom(bindings); }
    void ClearBindings() { m_Channels.Reset(); }
    /// Completes the state's channels for the current shader and merges them into `target`. A pass that copies the
    /// screen sets `usesGrabPass`.
    virtual void AddChannels(ChannelAssigns& target, bool& usesGrabPass);

    /// It becomes the vertex program, the fragment program or both, and brings its channels. Null is ignored.
    void SetProgram(const std::shared_ptr<const Program>& program);
    /// Whether there is a program for every stage asked about.
    bool HasPrograms(GpuProgramKind kinds) const;
    virtual ShadowKeywordMask GetShadowKeywordMask() const;

    /// Whether the device can run the programs and blend as asked.
    bool IsSupported() const { return !m_HasUnsupportedProgram && m_RenderState.IsBlendingSupported(); }

protected:
    /// Binds the variants that suit the enabled keywords, then sends the render state.
    void ApplyState(GfxDevice& device) const;

    std::shared_ptr<const Program> m_VertexProgram;
    std::shared_ptr<const Program> m_FragmentProgram;
    RenderState m_RenderState;
    ChannelAssigns m_Channels;

private:
    void ApplyStateWithPrograms(GfxDevice& device) const;

    std::string m_Name;
    TagMap m_Tags;
    int32_t m_LOD = 0;
    bool m_HasUnsupportedProgram = false;
};

/// What every shader starts from. Only while the library runs.
const PassState& GetDefaultPassState();
/// Keeps a copy of the state without its channels; null gives a fresh state.
void SetDefaultPassState(const PassState* state);
void DestroyDefaultPassState();

} // namespace Vorna::ShadeLang
