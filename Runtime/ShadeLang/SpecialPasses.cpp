/*
 * Runs the passes that need more than the device by forwarding their work to the one borrowed host
 * in gHost; without a host they fail to prepare or draw nothing. Prepare tells whether a pass can
 * run, and Apply whether its draws follow.
 */
#include "Runtime/ShadeLang/SpecialPasses.h"

namespace Vorna::ShadeLang {

namespace {

SpecialPassHost* gHost = nullptr;

} // namespace

void SetSpecialPassHost(SpecialPassHost* host)
{
    gHost = host;
}

bool TexturePass::Prepare()
{
    return gHost && gHost->SupportsTexturePasses() && Pass::Prepare();
}

GrabPass::GrabPass(const PassState& state) : TexturePass(state)
{
    m_Target.textureName = FastPropertyName("_GrabTexture");
}

void GrabPass::AddChannels(ChannelAssigns& target, bool& usesGrabPass)
{
    Pass::AddChannels(target, usesGrabPass);
    usesGrabPass = true;
}

bool GrabPass::Apply()
{
    if (gHost)
        gHost->Grab(m_Target);
    return false;
}

bool OffscreenPass::Apply()
{
    if (!gHost)
        return false;
    gHost->BeginOffscreen(m_Target, m_Clear);
    return Pass::Apply();
}

std::shared_ptr<PassScript> ScriptPass::GetScript()
{
    // Created on first use and then kept. A null result is not remembered, so the next call asks
    // the host again.
    if (!m_Script && gHost)
        m_Script = gHost->CreatePassScript(m_ScriptName);
    return m_Script;
}

bool ScriptPass::Prepare()
{
    // This local pointer keeps the script alive even if the call destroys the pass and m_Script
    // with it.
    const std::shared_ptr<PassScript> script = GetScript();
    return script && script->IsSupported();
}

bool ScriptPass::Apply()
{
    const std::shared_ptr<PassScript> script = GetScript();
    return script && script->Apply();
}

void ScriptPass::OnBecameVisible()
{
    if (const std::shared_ptr<PassScript> script = GetScript())
        script->OnBecameVisible();
}

void ScriptPass::OnBecameInvisible()
{
    if (const std::shared_ptr<PassScript> script = GetScript())
        script->OnBecameInvisible();
}

} // namespace Vorna::ShadeLang
