/*
 * Implements the engine's device interface on Direct3D 9, with state taking one of two ways. Some
 * is sent to the API as soon as it is set; the rest, such as the world matrix, the material and
 * the lights, collects in `m_Pipe`. Before a draw, `BeforeDrawCall` applies the pipe and sends the
 * parameters of the programs, so a draw that goes round it would use stale state. The helper
 * members share one `D3D9Context`, which gives access to the API device.
 */
#pragma once

#include "Runtime/GfxDevice/BuiltinProgramParameters.h"
#include "Runtime/GfxDevice/CachingGfxDevice.h"
#include "Runtime/GfxDevice/d3d/TextureCombinersD3D9.h"
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"
#include "Runtime/GfxDevice/d3d/VBOD3D9.h"
#include "Runtime/GfxDevice/d3d/VertexPipe.h"

#include <deque>

namespace Vorna {

/// The graphics device on Direct3D 9. Rectangles count from the top of the target. While the device is lost, nothing
/// is drawn; `BeginFrame` resets it as soon as it can, and the frame after that draws again.
class GfxDeviceD3D9 final : public CachingGfxDevice {
public:
    // Takes over the context, which need not have an API device yet. The callback may be empty;
    // otherwise it runs before each reset.
    GfxDeviceD3D9(std::unique_ptr<D3D9Context> context, std::function<void()> releaseRenderTextures);
    ~GfxDeviceD3D9() override;

    // Serves the first setup as well as later changes of the screen. Until it has given the
    // context a device, `CanDraw` is false.
    std::optional<ScreenParams> InitializeOrReset(const D3D9ScreenRequest& request);
    D3D9Context& GetContext() { return *m_Context; }

    // For the vertex buffers.

    D3D9::Device& GetApi() { return m_Context->GetDevice(); }
    /// Those that a reset takes the vertices of.
    List<VBOD3D9>& GetDynamicBuffers() { return m_DynamicBuffers; }
    /// Sets the stream and commits all pending state. False while nothing can be drawn.
    bool PrepareBufferDraw(const D3D9::Ref<D3D9::Buffer>& vertices, const VertexLayout& layout,
                           const ChannelAssigns& channels);

    void BeginFrame() override;
    void EndFrame() override;
    // Goes by the scene, so a frame whose scene was not opened because the device is lost counts
    // as outside.
    bool IsOutsideFrame() const override { return !m_Context->IsSceneOpen(); }
    void PresentFrame() override;
    bool IsValidState() const override { return !m_Context->IsDeviceLost(); }
    // Does nothing, so a caller cannot count on the card being done when it returns.
    void FinishRendering() override {}
    void Clear(ClearBuffers buffers, const ColorRGBA& color, float depth) override;

    // Only stored in the pipe; the next draw applies it.
    void SetMaterial(const LightingMaterial& material) override;
    void SetConstantColor(const ColorRGBA& color) override;
    void SetConstantColorBytes(ColorRGBA32 color) override;

    std::unique_ptr<TextureCombiners> CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                             const TextureCombinerOptions& options) override;
    void SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit) override;
    void SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache) override;
    void DisableTextureUnit(int32_t unit) override;
    // No selected unit is kept, since the methods that work on a unit take its number.
    void SelectTextureUnit(int32_t) override {}
    void SetTextureTransform(int32_t unit, const TextureTransform& transform) override;
    void SetTextureMipBias(int32_t unit, float bias) override { m_Textures.SetMipBias(unit, bias); }
    bool IsTexGenActive(int32_t unit) const override;

    void UploadTexture2D(const Texture2DUpload& upload) override { m_Textures.Upload(upload); }
    void UploadTextureSubData2D(const TextureRegionUpload& upload) override { m_Textures.Upload(upload); }
    void UploadTextureCube(const TextureCubeUpload& upload) override { m_Textures.Upload(upload); }
    void UploadTexture3D(const Texture3DUpload& upload) override { m_Textures.Upload(upload); }
    // Rectangle textures are not supported here: the upload is dropped without an error.
    void UploadTextureRect(const TextureRectUpload&) override {}
    void SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler) override;
    void SetTextureBorderColor(TextureID texture, TextureDimension dimension, const ColorRGBA& color) override;
    bool IsTexture(TextureID texture) const override { return m_Textures.Contains(texture); }
    void DeleteTexture(TextureID texture) override { m_Textures.Delete(texture); }

    std::unique_ptr<GpuProgram> CompileGpuProgram(GpuProgramType type, std::string_view text) override;
    void SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment) override;
    bool IsGpuProgramActive(GpuProgramKind kind) const override;

    std::unique_ptr<VBO> CreateVBO() override;
    void BeforeDrawCall(bool immediateMode) override;

    void ImmediateBegin(ImmediatePrimitive primitive) override;
    // Changes only the current vertex, which `ImmediateVertex` copies. Attributes therefore hold
    // until they are set again, even past `ImmediateEnd`.
    void ImmediateNormal(float x, float y, float z) override { m_Immediate.current.normal = {x, y, z}; }
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override { m_Immediate.current.texCoords.fill({x, y, z}); }
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;

    int64_t EstimateRenderTextureSize(const RenderTargetDescription& description) const override;
    bool CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels) override;
    bool ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                       int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source) override;

private:
    // Gathers the vertices between `ImmediateBegin` and `ImmediateEnd`, beside the attributes that
    // the next vertex will copy.
    struct ImmediateBatch {
        // Handed to the API as raw bytes. `DescribeImmediateVertex` takes the offsets from here
        // but names the element types itself, so a change of a member's type must be made there
        // too.
        struct Vertex {
            Vector3f position;
            Vector3f normal;
            D3D9::PackedColor color = 0;
            std::array<Vector3f, kVertexPipeUnits> texCoords;
        };

        ImmediatePrimitive primitive = ImmediatePrimitive::Triangles;
        Vertex current;
        std::vector<Vertex> vertices;
        // Made by the first flush that draws, then kept.
        D3D9::Ref<D3D9::VertexDeclaration> declaration;
    };

    void ResetApiState() override;
    void SendCullMode(CullMode mode) override;
    void SendFrontFace(Winding winding) override;
    void SendProjectionMatrix(const Matrix4x4f& projection) override;
    // Stored without an API call, unlike the projection, which is also sent at once.
    void SendWorldMatrix(const Matrix4x4f& world) override { m_Pipe.state.modelView = world; }
    void SendDepthTest(CompareFunction compare) override;
    void SendDepthWrite(bool enabled) override;
    void SendAlphaTest(CompareFunction compare, float reference) override;
    // Ignored: the setting has no effect on this device.
    void SendAlphaToCoverage(bool) override {}
    void SendBlending(bool enabled) override;
    void SendBlendFactors(BlendFactor source, BlendFactor destination) override;
    void SendBlendColor(const ColorRGBA& color) override;
    void SendColorWriteMask(ColorWriteMask mask) override;
    void SendPolygonOffset(PolygonOffset offset) override;
    void SendViewport(const DeviceRect& viewport) override;
    void SendScissorEnabled(bool enabled) override;
    void SendScissorRect(const DeviceRect& rect) override;
    void SendNormalizationMode(NormalizationMode mode) override;
    // Like the world matrix, this and the next few settings go to the pipe and wait for
    // `BeforeDrawCall`.
    void SendLighting(bool enabled) override { m_Pipe.key.lighting = enabled; }
    void SendSeparateSpecular(bool enabled) override { m_Pipe.key.separateSpecular = enabled; }
    void SendColorMaterial(ColorMaterialMode mode) override { m_Pipe.key.colorMaterial = mode; }
    void SendAmbient(const ColorRGBA& color) override { m_Pipe.state.ambient = color; }
    // The index is used unchecked, so the caller keeps it within the pipe's lights.
    void SendLightEnabled(int32_t index, bool enabled) override { m_Pipe.state.enabledLights[index] = enabled; }
    void SendLight(int32_t index, const VertexLight& light) override { m_Pipe.SetLight(index, light); }
    void SendFogMode(FogMode mode) override;
    void SendFogParameter(FogParameter parameter, float value) override;
    void SendFogColor(const ColorRGBA& color) override;

    std::unique_ptr<DynamicVBO> CreateDynamicVBO() override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(const RenderTargetDescription& description) override;
    void SendRenderTarget(RenderTextureHandle handle, CubemapFace face) override;

    // False before the first setup and while the device is lost. `SendViewport` and
    // `SendScissorRect` ask only for a device, so they still send during a loss.
    bool CanDraw() const { return m_Context->HasDevice() && !m_Context->IsDeviceLost(); }
    // Must run before every reset of an existing device.
    void ReleaseDefaultPoolResources();
    /// False while the frame must be skipped.
    bool RecoverLostDevice();
    void LimitQueuedFrames();

    // `SetTextureCombiners` picks this one when the combiners have a pixel shader, and
    // `SendCombinerStages` when they do not.
    void SendCombinerShader(const TextureCombinersD3D9& combiners);
    void SendCombinerStages(const TextureCombinersD3D9& combiners);
    void SendCombinerConstant(uint32_t index, const ColorRGBA& color);
    // Refers to the slot in `m_Declarations`, which is null if the declaration could not be
    // created.
    const D3D9::Ref<D3D9::VertexDeclaration>& GetVertexDeclaration(const VertexLayout& layout);
    void FlushImmediateBatch();
    bool ReadTarget(const DeviceRect& source, const ImageReference& destination);

    /// First, so that it outlives the members that hold the library's objects.
    std::unique_ptr<D3D9Context> m_Context;
    std::function<void()> m_ReleaseRenderTextures;

    // Stays ahead of `m_Pipe`, which is given a reference to it: members are initialised in the
    // order of their declaration.
    ShaderBindingsD3D9 m_Shaders{*m_Context};
    VertexPipe m_Pipe{*m_Context, m_Shaders};
    TexturesD3D9 m_Textures{*m_Context, *this};
    TextureCombinerFactoryD3D9 m_Combiners{*m_Context};

    // Null while no vertex program is set; the pipe then receives the channels of each buffer
    // draw. `SetGpuPrograms` compares against it to skip repeated bindings.
    D3D9::Ref<D3D9::VertexShader> m_VertexProgram;
    D3D9::Ref<D3D9::PixelShader> m_FragmentProgram;
    // Tells where the current vertex program wants the pipe's state. Reset whenever that program
    // changes.
    BuiltinParamRegisters m_BuiltinRegisters;
    // Kept so that combiners without a constant of their own can send it again.
    ColorRGBA m_ConstantColor = ColorRGBA::kWhite;
    // The mode sent last, so that the API is called only on a change.
    Cached<bool> m_SoftwareProcessing;

    // One slot for each combination of channels, filled on demand. This relies on the channels
    // alone fixing the offsets within a layout.
    std::array<D3D9::Ref<D3D9::VertexDeclaration>, ToUnderlying(ChannelMask::All) + 1> m_Declarations;
    List<VBOD3D9> m_DynamicBuffers;
    ImmediateBatch m_Immediate;
    // Oldest first, at most one for each frame. Emptied before a reset, since queries would block
    // it.
    std::deque<D3D9::Ref<D3D9::EventQuery>> m_FrameQueries;
};

} // namespace Vorna
