/*
 * Readies a pass for the device, works out which vertex channels it needs, and applies it. The
 * stages come first, `Prepare` builds the combiners from them, and `Apply` refuses to run without
 * combiners. `AddChannels` completes the bindings with the help of the current shader, and
 * `GetCurrentChannels` hands them out once the pass is the current one. Two globals hold the pass
 * applied last and a callback that runs once.
 */
#include "Runtime/ShadeLang/Pass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/TextureBindings.h"

namespace Vorna::ShadeLang {

namespace {

Pass* gCurrentPass = nullptr;
PassEndCallback gPassEndCallback = nullptr;

const ChannelAssigns kNoChannels;

/// Whether the current shader itself has the texture, and generates no coordinates for it.
bool TakesCoordinatesFromMesh(FastPropertyName textureName)
{
    const IntShader* shader = GetCurrentShader();
    const TexEnv* env = shader ? shader->GetCurrentSheet().FindTexEnv(textureName) : nullptr;
    return env && env->GetTexGen() == TexGenMode::None;
}

} // namespace

Pass::~Pass()
{
    // The global does not own the pass, so it would dangle if the current pass went away without
    // this.
    if (gCurrentPass == this)
        gCurrentPass = nullptr;
}

void Pass::SetStages(std::span<const TextureCombinerDesc> stages)
{
    // Growing the vector can move its elements, and combiners that are already made borrow them.
    m_Stages.insert(m_Stages.end(), stages.begin(), stages.end());
}

std::shared_ptr<Pass> Pass::Clone() const
{
    // The cast selects the public constructor from a state; `make_shared` cannot reach the
    // protected copy constructor. That is why the stages are added separately.
    auto clone = std::make_shared<Pass>(static_cast<const PassState&>(*this));
    clone->SetStages(m_Stages);
    return clone;
}

bool Pass::Prepare()
{
    if (!IsSupported())
        return false;
    // The primary colour can vary across the mesh if any of these supplies it. Colour material is
    // tested directly because `SetupChannels`, which binds the colour for it, may not have run
    // yet.
    const bool primaryPerVertex = m_RenderState.lighting || m_VertexProgram ||
                                  m_Channels.IsBound(VertexTarget::Color) ||
                                  m_RenderState.colorMaterial != ColorMaterialMode::Off;
    m_Combiners = GetGfxDevice().CreateTextureCombiners(
        m_Stages, {.primaryPerVertex = primaryPerVertex, .addSpecular = m_RenderState.separateSpecular});
    return m_Combiners != nullptr;
}

void Pass::AddChannels(ChannelAssigns& target, bool& usesGrabPass)
{
    // Derived bindings are stored in the pass itself, so a later call finds them and does not
    // derive them again.
    if (m_Channels.IsEmpty())
        SetupChannels();
    else
        ExpandTexCoordBinding();
    PassState::AddChannels(target, usesGrabPass);
}

void Pass::SetupChannels()
{
    m_Channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    if (m_RenderState.lighting)
        m_Channels.Bind(VertexChannel::Normal, VertexTarget::Normal);
    if (m_RenderState.colorMaterial != ColorMaterialMode::Off)
        m_Channels.Bind(VertexChannel::Color, VertexTarget::Color);
    for (int32_t unit = 0; const TextureCombinerDesc& stage : m_Stages)
        BindTextureCoordinateSource(m_Channels, unit++, stage.binding.textureName);
    if (m_FragmentProgram)
        m_FragmentProgram->AddFragmentTextureChannels(m_Channels);
}

void Pass::ExpandTexCoordBinding()
{
    // Splits the one binding for all units into one per unit. With three stages, the second of
    // which generates its coordinates, units 0 and 2 get the source. The source must be read
    // before it is unbound. With a vertex program the common binding is just dropped.
    const VertexChannel source = m_Channels.GetSource(VertexTarget::AllTexCoords);
    m_Channels.Unbind(VertexTarget::AllTexCoords);
    if (m_VertexProgram || source == VertexChannel::None)
        return;
    for (int32_t unit = 0; unit < std::ssize(m_Stages) && unit < kTexCoordUnitCount; ++unit) {
        if (TakesCoordinatesFromMesh(m_Stages[unit].binding.textureName))
            m_Channels.Bind(source, TexCoordTarget(unit));
    }
}

bool Pass::Apply()
{
    if (!m_Combiners)
        return false;
    gCurrentPass = this;
    GfxDevice& device = GetGfxDevice();
    // Cleared first, so that a count other than zero after `ApplyState` was set by this pass and
    // not by an earlier one.
    device.SetProgramTextureCount(0);
    ApplyState(device);
    const int32_t programUnits = device.GetProgramTextureCount();
    const bool keepsUnits = programUnits != 0 && device.IsGpuProgramActive(GpuProgramKind::Fragment);
    // With a fragment program active, a count of 2 is passed on as 2; without one, 0 is passed
    // whatever the count.
    device.SetTextureCombiners(*m_Combiners, keepsUnits ? programUnits : 0);
    return true;
}

Pass* GetCurrentPass()
{
    return gCurrentPass;
}

void ClearCurrentPass()
{
    gCurrentPass = nullptr;
}

const ChannelAssigns& GetCurrentChannels()
{
    return gCurrentPass ? gCurrentPass->GetChannels() : kNoChannels;
}

void SetPassEndCallback(PassEndCallback callback)
{
    gPassEndCallback = callback;
}

bool HasPassEndCallback()
{
    return gPassEndCallback != nullptr;
}

bool RunPassEndCallback()
{
    if (!gPassEndCallback)
        return false;
    // The slot is emptied before the call, so a callback may name a new one while it runs, and
    // that one waits for the next run.
    std::exchange(gPassEndCallback, nullptr)();
    return true;
}

} // namespace Vorna::ShadeLang
