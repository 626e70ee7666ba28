#pragma once

#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/ShadeLang/PassState.h"

namespace Vorna::ShadeLang {

class Pass;

/// Passes are shared: by their subshader, and by the shaders that use them by name.
using PassList = std::vector<std::shared_ptr<Pass>>;
/// The instance ids of the shader assets that a shader takes passes or subshaders from.
using ShaderDependencies = std::vector<int32_t>;

/// One way of drawing an object once: a state and texture stages. The parser fills it, its shader prepares it once,
/// and renderers apply it. It must be gone before the device is. Main thread only.
class Pass : public PassState {
public:
    Pass() = default;
    explicit Pass(const PassState& state) : PassState(state) {}
    ~Pass() override;

    /// Appends. Only before Prepare.
    void SetStages(std::span<const TextureCombinerDesc> stages);
    std::span<const TextureCombinerDesc> GetStages() const { return m_Stages; }

    /// Without the name, and neither prepared nor with its tags parsed.
    virtual std::shared_ptr<Pass> Clone() const;
    /// A placeholder gives the passes that it stands for, and true.
    virtual bool ResolveUsePass(PassList&, ShaderDependencies&) { return false; }
    /// Readies the pass for the device and the current shader; false when it cannot run.
    virtual bool Prepare();
    /// Without explicit bindings, derives them from the state and the textures.
    void AddChannels(ChannelAssigns& target, bool& usesGrabPass) override;
    virtual void SetupChannels();

    /// True for a shadow pass that its subshader set aside because it cannot run. Other shaders still find it by
    /// name, so a pass that forwards to it must fail its own Prepare.
    bool IsSetAside() const { return m_IsSetAside; }
    void SetAside() { m_IsSetAside = true; }

    void ParseTags() { m_ParsedTags = PassTags::Parse(GetTags()); }
    /// All zero before ParseTags.
    PassTags GetParsedTags() const { return m_ParsedTags; }
    LightMode GetLightMode() const { return m_ParsedTags.lightMode; }

    /// Sets the device up with the current shader's values and makes this the current pass. False when nothing is to
    /// be drawn with it. An ordinary pass allocates nothing.
    virtual bool Apply();

    virtual bool IsScriptPass() const { return false; }
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

protected:
    Pass(const Pass& other) : PassState(other), m_Stages(other.m_Stages) {}

private:
    void ExpandTexCoordBinding();

    std::vector<TextureCombinerDesc> m_Stages;
    std::unique_ptr<TextureCombiners> m_Combiners; ///< Borrows the stages.
    PassTags m_ParsedTags;
    bool m_IsSetAside = false;
};

/// The pass applied last; null when there is none or it is gone.
Pass* GetCurrentPass();
void ClearCurrentPass();
/// What to feed the current pass with; no channels without one.
const ChannelAssigns& GetCurrentChannels();

/// A pass with work left for after its draws names it here. It is done once, when the next pass is about to begin.
using PassEndCallback = void (*)();
void SetPassEndCallback(PassEndCallback callback);
/// Whether there was one.
bool RunPassEndCallback();
bool HasPassEndCallback();

} // namespace Vorna::ShadeLang
