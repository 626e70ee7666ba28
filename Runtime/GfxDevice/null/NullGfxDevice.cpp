/*
 * Implements the device interface as a sink: setters, uploads and draws drop their arguments, and
 * getters answer with constants. Calls can therefore come in any order, and a value that was set
 * cannot be read back through the getters here. Objects that callers go on to use, such as vertex
 * buffers and texture combiners, are real, while programs and render textures are null.
 * CreateNullGfxDevice also overwrites the global capabilities, which is its one effect outside the
 * device.
 */
#include "Runtime/GfxDevice/null/NullGfxDevice.h"

#include "Runtime/GfxDevice/ClientMemoryVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureCombiners.h"

namespace Vorna {

namespace {

// The base class looks after the vertex data in client memory; this class only drops the draw and
// counts no runtime memory for it.
class NullVBO final : public ClientMemoryVBO {
public:
    void DrawVBO(const ChannelAssigns&, const DrawRange&) override {}
    size_t GetRuntimeMemorySize() const override { return 0; }
};

// The shared dynamic buffer's counterpart: chunks are filled through the base class, and drawing
// one has no effect.
class NullDynamicVBO final : public ClientMemoryDynamicVBO {
    void Draw(const Chunk&, const ChannelAssigns&) override {}
};

class NullGfxDevice final : public GfxDevice {
public:
    NullGfxDevice() : GfxDevice(RendererKind::Null) {}

    void InvalidateState() override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    // Stays false even after EndFrame, so code that asks first goes on as if a frame were open.
    bool IsOutsideFrame() const override { return false; }
    void PresentFrame() override {}
    bool IsValidState() const override { return true; }
    void FinishRendering() override {}
    void Clear(ClearBuffers, const ColorRGBA&, float) override {}

    void SetCullMode(CullMode) override {}
    void SetUserBackfaceMode(bool) override {}
    void SetOddNegativeScale(bool) override {}
    void SetInvertProjectionMatrix(bool) override {}
    bool GetInvertProjectionMatrix() const override { return false; }

    void SetProjectionMatrix(const Matrix4x4f&) override {}
    void SetWorldMatrix(const Matrix4x4f&) override {}
    // Returns a reference, so it needs an object that outlives the call. The matrix is all zeros,
    // not identity, whatever SetWorldMatrix or LoadIdentityWorld was given, and it has no inverse.
    const Matrix4x4f& GetWorldMatrix() const override { return kZeroMatrix; }
    void MultWorldMatrix(const Matrix4x4f&) override {}
    void LoadIdentityWorld() override {}
    void PushWorldMatrix() override {}
    void PopWorldMatrix() override {}
    void PushMatrices() override {}
    void PopMatrices() override {}

    void SetDepthState(DepthWriteMode, CompareFunction) override {}
    void SetDepthWriteOverride(bool) override {}
    void SetAlphaTest(CompareFunction, float, bool) override {}
    void SetBlendFunc(BlendFactor, BlendFactor) override {}
    void SetBlendOverride(BlendFactor, BlendFactor) override {}
    void SetBlendColor(const ColorRGBA&) override {}
    void SetColorWriteMask(ColorWriteMask) override {}
    void SetPolygonOffset(float, float) override {}
    void SetViewport(const DeviceRect&) override {}
    // One pixel rather than an empty rectangle, so a caller that divides by the width or height
    // does not divide by zero.
    DeviceRect GetViewport() const override { return kOnePixel; }
    void SetScissorEnabled(bool) override {}
    bool IsScissorEnabled() const override { return false; }
    void SetScissorRect(const DeviceRect&) override {}
    DeviceRect GetScissorRect() const override { return kOnePixel; }

    void SetNormalizationMode(NormalizationMode) override {}
    void SetLighting(bool, bool) override {}
    void SetColorMaterial(ColorMaterialMode) override {}
    void SetMaterial(const LightingMaterial&) override {}
    void SetConstantColor(const ColorRGBA&) override {}
    void SetConstantColorBytes(ColorRGBA32) override {}
    void SetAmbient(const ColorRGBA&) override {}
    void EnableLight(int32_t) override {}
    void DisableLight(int32_t) override {}
    void SetLight(int32_t, const VertexLight&, KeepCache) override {}
    void EnableFog(const FogSettings&) override {}
    void DisableFog() override {}

    std::unique_ptr<TextureCombiners> CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                             const TextureCombinerOptions&) override
    {
        // A real object built from the stages, so callers get something they can keep and pass
        // back to SetTextureCombiners. The options play no part.
        return std::make_unique<TextureCombiners>(stages);
    }
    void SetTextureCombiners(const TextureCombiners&, int32_t) override {}
    void SetTexture(int32_t, TextureID, TextureDimension, KeepCache) override {}
    void DisableTextureUnit(int32_t) override {}
    void SelectTextureUnit(int32_t) override {}
    void SetTextureTransform(int32_t, const TextureTransform&) override {}
    void SetTextureMipBias(int32_t, float) override {}
    // True for every unit, whatever transform was set on it.
    bool IsTexGenActive(int32_t) const override { return true; }

    void UploadTexture2D(const Texture2DUpload&) override {}
    void UploadTextureSubData2D(const TextureRegionUpload&) override {}
    void UploadTextureCube(const TextureCubeUpload&) override {}
    void UploadTexture3D(const Texture3DUpload&) override {}
    void UploadTextureRect(const TextureRectUpload&) override {}
    void SetTextureParams(TextureID, TextureDimension, const SamplerSettings&) override {}
    void SetTextureBorderColor(TextureID, TextureDimension, const ColorRGBA&) override {}
    bool IsTexture(TextureID) const override { return false; }
    void DeleteTexture(TextureID) override {}

    // No text is looked at, and the result is null for every program type, so callers must be
    // ready for a missing program.
    std::unique_ptr<GpuProgram> CompileGpuProgram(GpuProgramType, std::string_view) override { return nullptr; }
    void SetGpuPrograms(const GpuProgram*, const GpuProgram*) override {}
    bool IsGpuProgramActive(GpuProgramKind) const override { return false; }

    // Each call makes a new buffer that the caller owns, unlike the dynamic one below.
    std::unique_ptr<VBO> CreateVBO() override { return std::make_unique<NullVBO>(); }
    // The same buffer on each call. The device owns it, so the reference must not be kept beyond
    // the device's life.
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    void BeforeDrawCall(bool) override {}

    void ImmediateBegin(ImmediatePrimitive) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int32_t, float, float, float) override {}
    void ImmediateVertex(float, float, float) override {}
    void ImmediateEnd() override {}

    // The null handle matches GetActiveRenderTexture, which also answers null whatever was made
    // active.
    RenderTextureHandle CreateRenderTexture(const RenderTargetDescription&) override { return nullptr; }
    void DestroyRenderTexture(RenderTextureHandle&) override {}
    int64_t EstimateRenderTextureSize(const RenderTargetDescription&) const override { return 0; }
    void SetActiveRenderTexture(RenderTextureHandle, CubemapFace) override {}
    RenderTextureHandle GetActiveRenderTexture() const override { return nullptr; }
    CubemapFace GetActiveCubeFace() const override { return CubemapFace::Unknown; }

    // Reports success but writes no pixels: the span keeps what the caller had in it.
    bool CaptureScreenshot(const DeviceRect&, std::span<ColorRGBA32>) override { return true; }
    bool ReadbackImage(const ImageReference&, const DeviceRect&, int32_t, int32_t) override { return true; }
    void GrabIntoRenderTexture(RenderTextureHandle, const DeviceRect&) override {}

private:
    static constexpr DeviceRect kOnePixel{0, 0, 1, 1};
    // Static, so that GetWorldMatrix can hand out a reference to it.
    static constexpr Matrix4x4f kZeroMatrix{.elements = {}};

    NullDynamicVBO m_DynamicVBO;
};

} // namespace

std::unique_ptr<GfxDevice> CreateNullGfxDevice()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Replaces the whole structure, so a capability not named here falls back to its default
    // instead of keeping an earlier value. The names must stay in the order of their declaration,
    // as C++ requires of designated initialisers.
    caps = {
        .rendererString = "Null Device",
        .vendorString = "Vorna Technologies",
        .versionString = "1.0",
        .fullVersionString = "NULL 1.0 [1.0]",
        .driverString = "(null)",
        .shaderLevel = kShaderLevelOneTextureUnit,
        .videoMemoryMB = 64.0f,
        .maxLights = kMaxVertexLights,
        .maxTexImageUnits = 2,
        .maxTexCoords = 2,
        .maxTexUnits = 2,
        .maxTextureSize = 1024,
        .hasMultiTexture = true,
    };
    // Comes after the assignment, so that it prints the new identity.
    caps.PrintIdentity("NullGfxDevice");
    return std::make_unique<NullGfxDevice>();
}

} // namespace Vorna
