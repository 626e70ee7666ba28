#pragma once

#include "Runtime/ShadeLang/Pass.h"

namespace Vorna::ShadeLang {

/// One of a shader's alternatives: passes, with the tags and the level of detail by which it is chosen. Once its
/// shader is finished, its channels are those of all its passes together.
class SubShader final : public PassState {
public:
    explicit SubShader(const PassState& state) : PassState(state) {}
    /// Clones the passes.
    SubShader(const SubShader& other);

    void AddPass(std::shared_ptr<Pass> pass) { m_Passes.push_back(std::move(pass)); }
    const PassList& GetPasses() const { return m_Passes; }
    int32_t GetPassCount() const { return static_cast<int32_t>(m_Passes.size()); }
    Pass& GetPass(int32_t index) const { return *m_Passes[index]; }
    /// Names are stored in upper case and compared exactly. Includes the passes that were set aside.
    PassList FindPassesByName(std::string_view name) const;

    /// Replaces each placeholder by the passes that it stands for. One that stands for none stays, and all
    /// do if they stand for absurdly many.
    void ResolveUsePasses(ShaderDependencies& dependencies);
    /// Prepares the passes; false when the subshader cannot run. It can without its shadow passes: such a one that
    /// cannot run is set aside.
    bool Prepare();
    void AddChannels(ChannelAssigns& target, bool& usesGrabPass) override;

private:
    PassList m_Passes;
    PassList m_PassesSetAside;
};

} // namespace Vorna::ShadeLang
