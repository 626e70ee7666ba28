/*
 * Turns the renderer's state calls into the fewer calls that a back end has to make. Setters first
 * resolve overrides and global offsets, then compare the result with m_Sent, and call a Send
 * function on a difference; state that belongs to passes also wipes the pass stamp. Matrices,
 * viewport, scissor rectangle and light parameters skip the comparison. Render targets are owned
 * by m_RenderTargets, and the handles given out are plain pointers to them.
 */
#include "Runtime/GfxDevice/CachingGfxDevice.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

size_t GetMatrixStackDepth(RendererKind renderer)
{
    // OpenGL promises its users 32 levels.
    return renderer == RendererKind::OpenGL ? 32 : 16;
}

// Works on a copy, so the matrix on the stack keeps its signs and can be loaded again with or
// without the flip.
Matrix4x4f FlipVertically(Matrix4x4f projection)
{
    projection(1, 1) = -projection(1, 1);
    projection(1, 3) = -projection(1, 3);
    return projection;
}

bool CanCreateRenderTarget(const RenderTargetDescription& description, const GraphicsCaps& caps)
{
    if (!caps.SupportsRenderTextureFormat(description.colorFormat))
        return false;
    if (!description.isPowerOfTwo && !caps.hasRenderToRectTexture)
        return false;
    // A cubemap in the depth format is refused even where the format itself is supported.
    return !description.isCubemap ||
           (caps.hasRenderToCubemap && caps.hasCubeMaps && description.colorFormat != RenderTextureFormat::Depth);
}

} // namespace

CachingGfxDevice::CachingGfxDevice(RendererKind renderer)
    : GfxDevice(renderer), m_World(GetMatrixStackDepth(renderer)), m_Projection(GetMatrixStackDepth(renderer))
{
}

// Defined here because destroying the buffer's unique_ptr needs the complete DynamicVBO type.
CachingGfxDevice::~CachingGfxDevice() = default;

void CachingGfxDevice::InvalidateState()
{
    // Must come before UpdateFrontFace: with the old winding still remembered, an unchanged one
    // would be filtered out and the API would keep its default. Other cached state is sent again
    // when its setter is next called.
    ForgetRenderState();
    ClearTextureUnitStamps();
    ClearLightStamps();
    ResetApiState();
    UpdateFrontFace();
    LoadProjection();
    SendWorldMatrix(m_World.GetTop());
}

// Culling

void CachingGfxDevice::SetCullMode(CullMode mode)
{
    if (UpdatePassState(m_Sent.cullMode, mode))
        SendCullMode(mode);
}

void CachingGfxDevice::SetUserBackfaceMode(bool enabled)
{
    m_UserBackface = enabled;
    UpdateFrontFace();
}

void CachingGfxDevice::SetOddNegativeScale(bool enabled)
{
    m_OddNegativeScale = enabled;
    UpdateFrontFace();
}

void CachingGfxDevice::SetInvertProjectionMatrix(bool enabled)
{
    // A change reverses the winding as well, since mirroring the image turns clockwise triangles
    // counterclockwise.
    if (std::exchange(m_InvertProjection, enabled) == enabled)
        return;
    UpdateFrontFace();
    if (FlipsLoadedProjection())
        LoadProjection();
}

Winding CachingGfxDevice::GetFrontFace() const
{
    // Each flag reverses the winding, so two cancel out: user backface with an odd negative scale
    // gives Clockwise, and inverting the projection too gives CounterClockwise.
    return m_UserBackface ^ m_OddNegativeScale ^ m_InvertProjection ? Winding::CounterClockwise : Winding::Clockwise;
}

void CachingGfxDevice::UpdateFrontFace()
{
    // Updates the cache directly, so a new winding leaves the pass stamp alone.
    if (const Winding winding = GetFrontFace(); m_Sent.frontFace.Update(winding))
        SendFrontFace(winding);
}

// Matrices

/// On OpenGL a projection keeps the flip that it was set with; elsewhere it follows the flag.
bool CachingGfxDevice::FlipsLoadedProjection() const
{
    return GetRenderer() != RendererKind::OpenGL;
}

void CachingGfxDevice::SetProjectionMatrix(const Matrix4x4f& projection)
{
    // The flip is applied once, either here or in LoadProjection. OpenGL stores the flipped
    // matrix; elsewhere the stack holds the plain one, so that a later change of the flag can
    // reload it.
    m_Projection.GetTop() = m_InvertProjection && !FlipsLoadedProjection() ? FlipVertically(projection) : projection;
    LoadProjection();
}

void CachingGfxDevice::LoadProjection()
{
    const Matrix4x4f& top = m_Projection.GetTop();
    SendProjectionMatrix(m_InvertProjection && FlipsLoadedProjection() ? FlipVertically(top) : top);
}

void CachingGfxDevice::SetWorldMatrix(const Matrix4x4f& world)
{
    LoadWorld(world);
}

void CachingGfxDevice::MultWorldMatrix(const Matrix4x4f& matrix)
{
    // The new matrix goes on the right of the current one, and the product replaces the top of the
    // stack.
    LoadWorld(m_World.GetTop() * matrix);
}

void CachingGfxDevice::LoadIdentityWorld()
{
    LoadWorld(Matrix4x4f::kIdentity);
}

void CachingGfxDevice::LoadWorld(const Matrix4x4f& world)
{
    m_World.GetTop() = world;
    SendWorldMatrix(m_World.GetTop());
}

void CachingGfxDevice::PushWorldMatrix()
{
    m_World.Push();
}

void CachingGfxDevice::PopWorldMatrix()
{
    m_World.Pop();
    // The API still has the matrix that was just dropped.
    SendWorldMatrix(m_World.GetTop());
}

void CachingGfxDevice::PushMatrices()
{
    PushWorldMatrix();
    m_Projection.Push();
}

void CachingGfxDevice::PopMatrices()
{
    PopWorldMatrix();
    m_Projection.Pop();
    // Off OpenGL, this uses the invert flag as it is now, not as it was at the push.
    LoadProjection();
}

void CachingGfxDevice::ResetMatrixStacks()
{
    m_World.Reset();
    m_Projection.Reset();
}

// Render state

void CachingGfxDevice::SetDepthState(DepthWriteMode write, CompareFunction compare)
{
    if (UpdatePassState(m_Sent.depthTest, compare))
        SendDepthTest(compare);
    // Override is resolved before the comparison, so the cache holds what the API was told. A new
    // override therefore takes effect at the next SetDepthState.
    const bool writes = write == DepthWriteMode::Override ? m_DepthWriteOverride : write == DepthWriteMode::On;
    if (UpdatePassState(m_Sent.depthWrite, writes))
        SendDepthWrite(writes);
}

void CachingGfxDevice::SetAlphaTest(CompareFunction compare, float reference, bool alphaToCoverage)
{
    if (UpdatePassState(m_Sent.alphaTest, {compare, reference}))
        SendAlphaTest(compare, reference);
    // Without multisampling the cache is not touched either, so it never claims a value that was
    // not sent.
    if (GetGraphicsCaps().hasMultiSample && UpdatePassState(m_Sent.alphaToCoverage, alphaToCoverage))
        SendAlphaToCoverage(alphaToCoverage);
}

BlendFactor CachingGfxDevice::Resolve(BlendFactor factor) const
{
    switch (factor) {
    case BlendFactor::SrcOverride: return m_BlendOverride.first;
    case BlendFactor::DstOverride: return m_BlendOverride.second;
    default: return factor;
    }
}

void CachingGfxDevice::SetBlendFunc(BlendFactor source, BlendFactor destination)
{
    const BlendFactors factors{Resolve(source), Resolve(destination)};
    // One and Zero just replace the destination, so blending is switched off and the factors last
    // sent stay remembered. From unknown state, drawing with other factors, then One and Zero,
    // then the first factors again sends the factors once and the switch three times.
    const bool blends = factors != BlendFactors{BlendFactor::One, BlendFactor::Zero};
    if (blends && UpdatePassState(m_Sent.blendFactors, factors))
        SendBlendFactors(factors.first, factors.second);
    if (UpdatePassState(m_Sent.blending, blends))
        SendBlending(blends);
}

void CachingGfxDevice::SetBlendOverride(BlendFactor source, BlendFactor destination)
{
    // Resolving the arguments against the current pair keeps override values out of
    // m_BlendOverride, which Resolve relies on. Passing SrcOverride as the source keeps the
    // present source.
    const BlendFactors factors{Resolve(source), Resolve(destination)};
    if (factors != m_BlendOverride)
        ClearRenderStateStamp();
    // Nothing is sent here. The wiped stamp marks the pass state as changed, and the next
    // SetBlendFunc picks up the new pair.
    m_BlendOverride = factors;
}

void CachingGfxDevice::SetBlendColor(const ColorRGBA& color)
{
    if (GetGraphicsCaps().hasBlendColor && UpdatePassState(m_Sent.blendColor, color))
        SendBlendColor(color);
}

void CachingGfxDevice::SetColorWriteMask(ColorWriteMask mask)
{
    if (UpdatePassState(m_Sent.colorWriteMask, mask))
        SendColorWriteMask(mask);
}

void CachingGfxDevice::SetPolygonOffset(float factor, float units)
{
    const PolygonOffset global = GetGlobalPolygonOffset();
    // Compared as a sum, so the same arguments are sent again once the global offset has changed.
    const PolygonOffset offset{factor + global.factor, units + global.units};
    if (UpdatePassState(m_Sent.polygonOffset, offset))
        SendPolygonOffset(offset);
}

void CachingGfxDevice::SetViewport(const DeviceRect& viewport)
{
    m_Viewport = viewport;
    SendViewport(viewport);
}

void CachingGfxDevice::SetScissorEnabled(bool enabled)
{
    // This cache also answers IsScissorEnabled, which gives false while the state is unknown.
    if (m_Sent.scissorEnabled.Update(enabled))
        SendScissorEnabled(enabled);
}

void CachingGfxDevice::SetScissorRect(const DeviceRect& rect)
{
    m_ScissorRect = rect;
    SendScissorRect(rect);
}

// Lighting and fog

void CachingGfxDevice::SetNormalizationMode(NormalizationMode mode)
{
    if (m_Sent.normalization.Update(mode))
        SendNormalizationMode(mode);
}

void CachingGfxDevice::SetLighting(bool enabled, bool separateSpecular)
{
    if (UpdatePassState(m_Sent.lighting, enabled))
        SendLighting(enabled);
    if (UpdatePassState(m_Sent.separateSpecular, separateSpecular))
        SendSeparateSpecular(separateSpecular);
}

void CachingGfxDevice::SetColorMaterial(ColorMaterialMode mode)
{
    if (UpdatePassState(m_Sent.colorMaterial, mode))
        SendColorMaterial(mode);
}

void CachingGfxDevice::SetAmbient(const ColorRGBA& color)
{
    if (m_Sent.ambient.Update(color))
        SendAmbient(color);
}

void CachingGfxDevice::SwitchLight(int32_t index, bool enabled)
{
    // The index must be below kMaxVertexLights. Redundant calls are counted too, but leave the
    // stamps alone.
    const bool changed = m_Sent.lightEnabled[index].Update(enabled);
    GetStats().CountLightCall(changed);
    if (!changed)
        return;
    GetLightStamp(index) = {};
    GetLightSetStamp() = 0;
    SendLightEnabled(index, enabled);
}

void CachingGfxDevice::SetLight(int32_t index, const VertexLight& light, KeepCache keepCache)
{
    // KeepCache::No wipes the light's own stamp; the stamp of the whole set is wiped either way.
    if (keepCache == KeepCache::No)
        GetLightStamp(index) = {};
    GetLightSetStamp() = 0;
    SendLight(index, light);
}

void CachingGfxDevice::EnableFog(const FogSettings& fog)
{
    if (fog.mode == FogMode::Off) {
        DisableFog();
        return;
    }
    // Every parameter is filtered by itself, whatever the mode, so a change of color alone sends
    // only the color.
    if (UpdatePassState(m_Sent.fogMode, fog.mode))
        SendFogMode(fog.mode);
    if (UpdatePassState(m_Sent.fogStart, fog.start))
        SendFogParameter(FogParameter::Start, fog.start);
    if (UpdatePassState(m_Sent.fogEnd, fog.end))
        SendFogParameter(FogParameter::End, fog.end);
    if (UpdatePassState(m_Sent.fogDensity, fog.density))
        SendFogParameter(FogParameter::Density, fog.density);
    if (UpdatePassState(m_Sent.fogColor, fog.color))
        SendFogColor(fog.color);
}

void CachingGfxDevice::DisableFog()
{
    if (!UpdatePassState(m_Sent.fogMode, FogMode::Off))
        return;
    // Otherwise fog with the same density before and after would be filtered out, leaving the API
    // with a zeroed value.
    m_Sent.fogDensity.Forget();
    SendFogMode(FogMode::Off);
}

// Resources

DynamicVBO& CachingGfxDevice::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void CachingGfxDevice::ReleaseDynamicVBO()
{
    m_DynamicVBO.reset();
}

void CachingGfxDevice::ReleaseResources()
{
    ReleaseDynamicVBO();
    // Cleared along with the targets, as it would otherwise point to a destroyed one. The back end
    // is not told.
    m_ActiveTarget = nullptr;
    m_RenderTargets.clear();
}

RenderTextureHandle CachingGfxDevice::CreateRenderTexture(const RenderTargetDescription& description)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!CanCreateRenderTarget(description, caps))
        return nullptr;

    RenderTargetDescription possible = description;
    // Missing mipmap support drops the mipmaps instead of refusing the texture.
    possible.hasMipMaps = description.hasMipMaps && caps.hasAutoMipMapGeneration;
    std::unique_ptr<RenderTarget> target = CreateRenderTarget(possible);
    if (!target)
        return nullptr;
    GetStats().renderTextureBytes += target->GetMemorySize();
    // The vector may move its unique_ptrs as it grows, but not the targets, so earlier handles
    // stay valid.
    return m_RenderTargets.emplace_back(std::move(target)).get();
}

void CachingGfxDevice::DestroyRenderTexture(RenderTextureHandle& handle)
{
    // The caller's handle becomes null at once, and a null handle does nothing.
    const RenderTextureHandle target = std::exchange(handle, nullptr);
    if (!target)
        return;
    if (target == m_ActiveTarget) {
        LogWarning("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Must happen before the erase: the back end may still look at the target being left while
        // it switches.
        SetActiveRenderTexture(nullptr, CubemapFace::Unknown);
    }
    // The size is read while the target still exists, and takes back what CreateRenderTexture
    // added.
    GetStats().renderTextureBytes -= target->GetMemorySize();
    std::erase_if(m_RenderTargets, [target](const auto& owned) { return owned.get() == target; });
}

void CachingGfxDevice::SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face)
{
    // Done even when the target and face turn out to be unchanged.
    ClearLightStamps();
    if (handle == m_ActiveTarget && face == m_ActiveFace)
        return;
    GetStats().CountRenderTextureSwitch();
    // The members change only afterwards, so that the back end can still ask for the old target
    // and face.
    SendRenderTarget(handle, face);
    m_ActiveTarget = handle;
    m_ActiveFace = face;
}

} // namespace Vorna
