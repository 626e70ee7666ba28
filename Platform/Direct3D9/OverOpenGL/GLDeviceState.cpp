/*
 * Records state changes and decides how each gets to OpenGL. Viewport, samplers and texture
 * bindings go out at once. What bears on the choice of program sets m_IsProgramStale, and a change
 * of vertices, indices or declaration sets m_IsStreamStale, both for the next draw to act on.
 * Shader constants and some other values are stored with a number from m_State->now, which grows
 * with each such change.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"

#include "Platform/Direct3D9/OverOpenGL/StateTranslation.h"

namespace Vorna::D3D9 {

void GLDevice::SetViewport(const Viewport& viewport)
{
    m_State->viewport = viewport;
    // A running count and no clock: a higher number than the one last seen tells that something
    // has changed since.
    m_State->surroundingsChangedAt = ++m_State->now;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDepthRange(viewport.minZ, viewport.maxZ);
}

void GLDevice::SetRenderState(RenderState state, StateValue value)
{
    if (!m_State->render.Set(state, value))
        return;

    using enum RenderState;
    switch (state) {
    case SlopeScaleDepthBias:
    // Either one sends both, as SendDepthBias works from the whole render state.
    case DepthBias: return SendDepthBias();
    case FogStart:
    case FogEnd:
    case FogDensity:
    case FogColor:
    // A new value of these needs a new stamp but no other program, so the program is not marked.
    case TextureFactor: m_State->surroundingsChangedAt = ++m_State->now; return;
    // Relies on the order of the enumerators: those from FogEnable on bear on the program, those
    // before it do not. The or keeps a mark that an earlier change has set.
    default: m_IsProgramStale |= state >= FogEnable; return SendRenderState(m_State->render, state);
    }
}

void GLDevice::SendDepthBias() const
{
    // The namespace is spelled out because the method of the same name would hide the function.
    // Without a depth surface the format is Unknown.
    D3D9::SendDepthBias(m_State->render, m_DepthTarget ? m_DepthTarget->GetDescription().format : Format::Unknown);
}

void GLDevice::SetTexture(uint32_t sampler, const Ref<Texture>& texture)
{
    if (sampler >= kMaxSamplers)
        return;
    Ref<GLTexture>& bound = m_State->textures[sampler];
    // Textures count as program state, so another one leads to a new lookup at the next draw,
    // though that may find the same program.
    SetProgramState(bound, std::static_pointer_cast<GLTexture>(texture));
    if (bound) {
        // Done even when the same texture is set again, since it may have been drawn to in the
        // meantime.
        bound->RefreshLevels();
        bound->Bind(sampler);
    } else {
        glBindTextureUnit(sampler, 0);
    }
}

void GLDevice::SetSamplerState(uint32_t sampler, SamplerState state, StateValue value)
{
    // The range is checked before the array is touched; a sampler beyond it is ignored.
    if (sampler < kMaxSamplers && m_State->samplers[sampler].Set(state, value))
        SendSamplerState(m_Samplers[sampler], m_State->samplers[sampler], state);
}

void GLDevice::SetTextureStageState(uint32_t stage, StageState state, StateValue value)
{
    if (stage < kMaxStages)
        m_IsProgramStale |= m_State->stages[stage].Set(state, value);
}

void GLDevice::SetTransform(TransformState state, const Matrix4x4f& matrix)
{
    if (state < TransformState::Count)
        m_State->transforms[ToUnderlying(state)] = matrix;
    if (state == TransformState::Projection)
        m_State->surroundingsChangedAt = ++m_State->now;
}

void GLDevice::SetLight(uint32_t index, const Light& light)
{
    // Only the type of a light bears on the program. One point light in place of another, with a
    // new colour or position, is merely stored.
    if (index < kMaxLights)
        m_IsProgramStale |= std::exchange(m_State->lights[index], light).type != light.type;
}

void GLDevice::LightEnable(uint32_t index, bool enable)
{
    if (index < kMaxLights)
        SetProgramState(m_State->enabledLights[index], enable);
}

void GLDevice::SetVertexShader(const Ref<VertexShader>& shader)
{
    SetProgramState(m_State->vertexShader, std::static_pointer_cast<TranslatedShader>(shader));
}

void GLDevice::SetPixelShader(const Ref<PixelShader>& shader)
{
    SetProgramState(m_State->pixelShader, std::static_pointer_cast<TranslatedShader>(shader));
}

void GLDevice::SetVertexShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values)
{
    m_State->vertexFloats.Write(firstRegister, values, ++m_State->now);
}

void GLDevice::SetVertexShaderConstantI(uint32_t firstRegister, std::span<const std::array<int32_t, 4>> values)
{
    m_State->vertexInts.Write(firstRegister, values, ++m_State->now);
}

void GLDevice::SetPixelShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values)
{
    m_State->pixelFloats.Write(firstRegister, values, ++m_State->now);
}

void GLDevice::SetVertexDeclaration(const Ref<VertexDeclaration>& declaration)
{
    // Returns before either mark is set, since a new declaration makes both the program and the
    // stream stale.
    if (declaration == m_State->declaration)
        return;
    SetProgramState(m_State->declaration, std::static_pointer_cast<GLVertexDeclaration>(declaration));
    m_IsStreamStale = true;
}

void GLDevice::SetStreamSource(const Ref<Buffer>& vertices, uint32_t stride)
{
    // The same buffer with another stride has to be bound again, so both are compared.
    if (vertices == m_Vertices && stride == m_Stride)
        return;
    m_Vertices = std::static_pointer_cast<GLBuffer>(vertices);
    m_Stride = stride;
    m_IsStreamStale = true;
}

void GLDevice::SetIndices(const Ref<Buffer>& indices)
{
    if (indices == m_Indices)
        return;
    m_Indices = std::static_pointer_cast<GLBuffer>(indices);
    m_IsStreamStale = true;
}

} // namespace Vorna::D3D9
