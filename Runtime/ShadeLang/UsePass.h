#pragma once

#include "Runtime/ShadeLang/Pass.h"

namespace Vorna::ShadeLang {

/// Stands for the passes "<shader>/<PASS NAME>" until its shader is finished, when references to them take its place.
/// One that matched nothing stays, and keeps its subshader from running.
class UsePass final : public Pass {
public:
    explicit UsePass(std::string_view target) : m_Target(target) {}

    std::shared_ptr<Pass> Clone() const override { return std::make_shared<UsePass>(m_Target); }
    bool ResolveUsePass(PassList& passes, ShaderDependencies& dependencies) override;
    bool Prepare() override { return false; }
    bool Apply() override { return false; }

private:
    std::string m_Target;
};

/// Draws with a pass of another shader, which it keeps alive, and the values of its own.
class PassReference final : public Pass {
public:
    explicit PassReference(std::shared_ptr<Pass> pass) : m_Pass(std::move(pass)) { SetName(m_Pass->GetName()); }

    const TagMap& GetTags() const override { return m_Pass->GetTags(); }
    const ChannelAssigns& GetChannels() const override { return m_Pass->GetChannels(); }
    ShadowKeywordMask GetShadowKeywordMask() const override { return m_Pass->GetShadowKeywordMask(); }
    void AddChannels(ChannelAssigns& target, bool& usesGrabPass) override { m_Pass->AddChannels(target, usesGrabPass); }
    void SetupChannels() override { m_Pass->SetupChannels(); }

    std::shared_ptr<Pass> Clone() const override { return std::make_shared<PassReference>(m_Pass); }
    bool Prepare() override { return !m_Pass->IsSetAside() && Pass::Prepare(); }
    bool Apply() override { return m_Pass->Apply(); }

private:
    std::shared_ptr<Pass> m_Pass;
};

} // namespace Vorna::ShadeLang
