#pragma once

#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"

#include <utility>
#include <vector>

namespace Vorna {

enum class Winding { Clockwise, CounterClockwise };
enum class FogParameter { Start, End, Density };

/// What the back ends that really draw have in common: the matrix stacks, the winding, the overrides, the filtering of
/// redundant render state, the switching of lights, and the lives of render targets and the dynamic buffer. A back end
/// supplies the Send functions, which are called only when the API must be told, and the operations left open.
class CachingGfxDevice : public GfxDevice {
public:
    ~CachingGfxDevice() override;

    /// Calls ResetApiState, then sends the winding and both matrices again.
    void InvalidateState() final;

    void SetCullMode(CullMode mode) final;
    void SetUserBackfaceMode(bool enabled) final;
    void SetOddNegativeScale(bool enabled) final;
    void SetInvertProjectionMatrix(bool enabled) final;
    bool GetInvertProjectionMatrix() const final { return m_InvertProjection; }

    void SetProjectionMatrix(const Matrix4x4f& projection) final;
    void SetWorldMatrix(const Matrix4x4f& world) final;
    const Matrix4x4f& GetWorldMatrix() const final { return m_World.GetTop(); }
    void MultWorldMatrix(const Matrix4x4f& matrix) final;
    void LoadIdentityWorld() final;
    void PushWorldMatrix() final;
    void PopWorldMatrix() final;
    void PushMatrices() final;
    void PopMatrices() final;

    void SetDepthState(DepthWriteMode write, CompareFunction compare) final;
    void SetDepthWriteOverride(bool write) final
    {
        if (std::exchange(m_DepthWriteOverride, write) != write)
            ClearRenderStateStamp();
    }
    void SetAlphaTest(CompareFunction compare, float reference, bool alphaToCoverage) final;
    void SetBlendFunc(BlendFactor source, BlendFactor destination) final;
    void SetBlendOverride(BlendFactor source, BlendFactor destination) final;
    void SetBlendColor(const ColorRGBA& color) final;
    void SetColorWriteMask(ColorWriteMask mask) final;
    void SetPolygonOffset(float factor, float units) final;
    void SetViewport(const DeviceRect& viewport) final;
    DeviceRect GetViewport() const final { return m_Viewport; }
    void SetScissorEnabled(bool enabled) final;
    bool IsScissorEnabled() const final { return m_Sent.scissorEnabled.Is(true); }
    void SetScissorRect(const DeviceRect& rect) final;
    DeviceRect GetScissorRect() const final { return m_ScissorRect; }

    void SetNormalizationMode(NormalizationMode mode) final;
    void SetLighting(bool enabled, bool separateSpecular) final;
    void SetColorMaterial(ColorMaterialMode mode) final;
    void SetAmbient(const ColorRGBA& color) final;
    void EnableLight(int32_t index) final { SwitchLight(index, true); }
    void DisableLight(int32_t index) final { SwitchLight(index, false); }
    void SetLight(int32_t index, const VertexLight& light, KeepCache keepCache) final;
    void EnableFog(const FogSettings& fog) final;
    void DisableFog() final;

    DynamicVBO& GetDynamicVBO() final;

    RenderTextureHandle CreateRenderTexture(const RenderTargetDescription& description) final;
    void DestroyRenderTexture(RenderTextureHandle& handle) override;
    void SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face) override;
    RenderTextureHandle GetActiveRenderTexture() const final { return m_ActiveTarget; }
    CubemapFace GetActiveCubeFace() const final { return m_ActiveFace; }

protected:
    /// Sends nothing: the back end calls InvalidateState once it can talk to its API.
    explicit CachingGfxDevice(RendererKind renderer);

    /// Destroys the dynamic buffer and any render targets left. A back end's destructor calls it while the API is up.
    void ReleaseResources();
    /// The next GetDynamicVBO creates a new one.
    void ReleaseDynamicVBO();
    /// Makes the render state unknown again, and nothing else.
    void ForgetRenderState()
    {
        m_Sent = {};
        ClearRenderStateStamp();
    }
    /// Empties both stacks, without sending anything.
    void ResetMatrixStacks();

    Winding GetFrontFace() const;
    const std::optional<CullMode>& GetSentCullMode() const { return m_Sent.cullMode.Get(); }

    /// Forgets the back end's own caches and puts the API into its default state.
    virtual void ResetApiState() = 0;

    virtual void SendCullMode(CullMode mode) = 0;
    virtual void SendFrontFace(Winding winding) = 0;
    /// With the vertical flip applied.
    virtual void SendProjectionMatrix(const Matrix4x4f& projection) = 0;
    virtual void SendWorldMatrix(const Matrix4x4f& world) = 0;
    virtual void SendDepthTest(CompareFunction compare) = 0;
    virtual void SendDepthWrite(bool enabled) = 0;
    virtual void SendAlphaTest(CompareFunction compare, float reference) = 0;
    /// Only with multisampling among the capabilities.
    virtual void SendAlphaToCoverage(bool enabled) = 0;
    virtual void SendBlending(bool enabled) = 0;
    /// Neither is an override.
    virtual void SendBlendFactors(BlendFactor source, BlendFactor destination) = 0;
    /// Only with the capability.
    virtual void SendBlendColor(const ColorRGBA& color) = 0;
    virtual void SendColorWriteMask(ColorWriteMask mask) = 0;
    /// With the global offset added.
    virtual void SendPolygonOffset(PolygonOffset offset) = 0;
    /// Not filtered, like the scissor rectangle and the lights.
    virtual void SendViewport(const DeviceRect& viewport) = 0;
    virtual void SendScissorEnabled(bool enabled) = 0;
    virtual void SendScissorRect(const DeviceRect& rect) = 0;
    virtual void SendNormalizationMode(NormalizationMode mode) = 0;
    virtual void SendLighting(bool enabled) = 0;
    virtual void SendSeparateSpecular(bool enabled) = 0;
    virtual void SendColorMaterial(ColorMaterialMode mode) = 0;
    virtual void SendAmbient(const ColorRGBA& color) = 0;
    virtual void SendLightEnabled(int32_t index, bool enabled) = 0;
    virtual void SendLight(int32_t index, const VertexLight& light) = 0;
    /// Switching fog off may zero the density: it is sent again with the next fog.
    virtual void SendFogMode(FogMode mode) = 0;
    virtual void SendFogParameter(FogParameter parameter, float value) = 0;
    virtual void SendFogColor(const ColorRGBA& color) = 0;

    virtual std::unique_ptr<DynamicVBO> CreateDynamicVBO() = 0;
    /// Asked only for what the capabilities allow. Null on failure.
    virtual std::unique_ptr<RenderTarget> CreateRenderTarget(const RenderTargetDescription& description) = 0;
    /// During the call, GetActiveRenderTexture still gives the target that is being left.
    virtual void SendRenderTarget(RenderTextureHandle handle, CubemapFace face) = 0;

private:
    using BlendFactors = std::pair<BlendFactor, BlendFactor>;

    struct SentState {
        Cached<CullMode> cullMode;
        Cached<Winding> frontFace;
        Cached<CompareFunction> depthTest;
        Cached<bool> depthWrite;
        Cached<std::pair<CompareFunction, float>> alphaTest;
        Cached<bool> alphaToCoverage;
        Cached<bool> blending;
        Cached<BlendFactors> blendFactors;
        Cached<ColorRGBA> blendColor;
        Cached<ColorWriteMask> colorWriteMask;
        Cached<PolygonOffset> polygonOffset;
        Cached<bool> scissorEnabled;
        Cached<NormalizationMode> normalization;
        Cached<bool> lighting;
        Cached<bool> separateSpecular;
        Cached<ColorMaterialMode> colorMaterial;
        Cached<ColorRGBA> ambient;
        std::array<Cached<bool>, kMaxVertexLights> lightEnabled;
        Cached<FogMode> fogMode;
        Cached<float> fogStart;
        Cached<float> fogEnd;
        Cached<float> fogDensity;
        Cached<ColorRGBA> fogColor;
    };

    void UpdateFrontFace();
    bool FlipsLoadedProjection() const;
    void LoadProjection();
    void LoadWorld(const Matrix4x4f& world);
    BlendFactor Resolve(BlendFactor factor) const;
    void SwitchLight(int32_t index, bool enabled);
    /// For the state that passes set: a change wipes their stamp.
    template <class Value> bool UpdatePassState(Cached<Value>& cached, const Value& value)
    {
        if (!cached.Update(value))
            return false;
        ClearRenderStateStamp();
        return true;
    }

    SentState m_Sent;
    MatrixStack m_World;
    MatrixStack m_Projection;
    bool m_UserBackface = false;
    bool m_OddNegativeScale = false;
    bool m_InvertProjection = false;
    bool m_DepthWriteOverride = true;
    BlendFactors m_BlendOverride{BlendFactor::One, BlendFactor::Zero};
    DeviceRect m_Viewport;
    DeviceRect m_ScissorRect;

    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    std::vector<std::unique_ptr<RenderTarget>> m_RenderTargets;
    RenderTextureHandle m_ActiveTarget = nullptr;
    CubemapFace m_ActiveFace = CubemapFace::Unknown;
};

} // namespace Vorna
