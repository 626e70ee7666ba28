/*
 * Turns the parsed passes of a subshader into those that are drawn. ResolveUsePasses swaps
 * placeholders for real passes, Prepare takes out the shadow passes that cannot run, and
 * AddChannels merges the channels of whatever m_Passes holds at that moment, so later changes to
 * the list do not show in them.
 */
#include "Runtime/ShadeLang/SubShader.h"

#include "Runtime/ShadeLang/Errors.h"

#include <algorithm>

namespace Vorna::ShadeLang {

namespace {

/// Passes may share a name, so their number can multiply with every shader that uses those of the one before.
constexpr size_t kMaxResolvedPasses = 1000;

bool IsShadowPass(const Pass& pass)
{
    return HasLightMode(pass.GetTags(), LightMode::ShadowCaster) ||
           HasLightMode(pass.GetTags(), LightMode::ShadowCollector);
}

} // namespace

SubShader::SubShader(const SubShader& other) : PassState(other)
{
    for (const auto& pass : other.m_Passes)
        AddPass(pass->Clone());
}

PassList SubShader::FindPassesByName(std::string_view name) const
{
    PassList found;
    // All matches are returned, those still drawn before those set aside.
    for (const PassList* passes : {&m_Passes, &m_PassesSetAside})
        std::ranges::copy_if(*passes, back_inserter(found),
                             [name](const auto& pass) { return pass->GetName() == name; });
    return found;
}

void SubShader::ResolveUsePasses(ShaderDependencies& dependencies)
{
    // The new list is built apart and moved in at the end, so giving up halfway leaves m_Passes
    // untouched. With 990 passes resolved, a placeholder for 10 still fits, but one for 11 ends
    // the whole attempt.
    PassList resolved;
    for (const auto& pass : m_Passes) {
        PassList replacements;
        if (!pass->ResolveUsePass(replacements, dependencies) || replacements.empty())
            resolved.push_back(pass);
        else if (resolved.size() + replacements.size() <= kMaxResolvedPasses)
            resolved.insert(resolved.end(), replacements.begin(), replacements.end());
        else
            return ReportError("UsePass: too many passes in one subshader");
    }
    m_Passes = std::move(resolved);
}

bool SubShader::Prepare()
{
    for (const auto& pass : m_Passes) {
        if (pass->Prepare())
            continue;
        if (!IsShadowPass(*pass))
            return false;
        // Only marked here and erased after the loop, because erasing now would invalidate the
        // iteration.
        pass->SetAside();
        m_PassesSetAside.push_back(pass);
    }
    std::erase_if(m_Passes, [](const auto& pass) { return pass->IsSetAside(); });
    return true;
}

void SubShader::AddChannels(ChannelAssigns& target, bool& usesGrabPass)
{
    ClearBindings();
    for (const auto& pass : m_Passes)
        pass->AddChannels(m_Channels, usesGrabPass);
    PassState::AddChannels(target, usesGrabPass);
}

} // namespace Vorna::ShadeLang
