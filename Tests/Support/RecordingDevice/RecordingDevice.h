/*
 * Stands in for a graphics back end in tests and draws nothing. Nearly every override goes through
 * Note, which appends the name of the call to `calls` and, for a call that sets a value, stores
 * that value in `state`, so a test can check both the order of the calls and what they left
 * behind. Note itself compares nothing, so any filtering of repeated state happens in the base
 * class, before a Send function is reached. Queries answer from the recorded data and add no
 * entry. ScopedRecordingDevice decides how long such a device is the current one.
 */
#pragma once

#include "Runtime/GfxDevice/CachingGfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/RecordingDevice/Recording.h"

namespace Vorna {

/// A device that draws nothing and writes down what it is given. It filters state as the real back ends do. After
/// HoldPresentedFrames it keeps a frame handed to PresentFrameLater waiting, as they do, until the next clear, draw or
/// read, or until the player shows it.
///
/// A program fails to compile when its text holds "BROKEN". A GLSL program has the one uniform "_Color" and reads
/// positions. Combiners are refused for more stages than units, and for a binding that is not usable.
class RecordingDevice final : public CachingGfxDevice, public Recording {
public:
    explicit RecordingDevice(RendererKind renderer);
    ~RecordingDevice() override;

    using GfxDevice::HoldPresentedFrames;

    // The frame functions leave their names in `calls` and keep no flag, which is why
    // IsOutsideFrame answers false at any time, even before BeginFrame or after EndFrame.
    void BeginFrame() override { Note("BeginFrame"); }
    void EndFrame() override { Note("EndFrame"); }
    bool IsOutsideFrame() const override { return false; }
    void PresentFrame() override { Note("PresentFrame"); }
    bool IsValidState() const override { return true; }
    void FinishRendering() override { Note("FinishRendering"); }
    void Clear(ClearBuffers buffers, const ColorRGBA& color, float depth) override;

    void SetMaterial(const LightingMaterial& material) override { Note("Material", state.material, material); }
    void SetConstantColor(const ColorRGBA& color) override { Note("ConstantColor", state.constantColor, color); }
    // Converts and passes on, so a colour given as bytes also appears as "ConstantColor" and is
    // compared in `state` as floats. A test cannot tell from the recording which of the two forms
    // was called.
    void SetConstantColorBytes(ColorRGBA32 color) override { SetConstantColor(ColorRGBA(color)); }

    std::unique_ptr<TextureCombiners> CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                             const TextureCombinerOptions& options) override;
    void SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit) override;
    void SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache) override;
    void DisableTextureUnit(int32_t unit) override;
    // Recorded even when the unit is already selected, as there is no comparison with
    // `selectedUnit` here. Selecting unit 1 twice gives two entries.
    void SelectTextureUnit(int32_t unit) override { Note("SelectTextureUnit", state.selectedUnit, unit); }
    void SetTextureTransform(int32_t unit, const TextureTransform& transform) override;
    // The entry in `calls` does not say which unit was meant; that shows only in `state.units`.
    // The unit is used as an index as it comes, so it must be within that array.
    void SetTextureMipBias(int32_t unit, float bias) override
    {
        Note("TextureMipBias", state.units[unit].mipBias, bias);
    }
    // Reads what earlier calls left in `state`, and makes no entry of its own.
    bool IsTexGenActive(int32_t unit) const override { return state.units[unit].texGen != TexGenMode::None; }

    void UploadTexture2D(const Texture2DUpload& upload) override;
    void UploadTextureSubData2D(const TextureRegionUpload& upload) override;
    void UploadTextureCube(const TextureCubeUpload& upload) override;
    void UploadTexture3D(const Texture3DUpload& upload) override;
    void UploadTextureRect(const TextureRectUpload& upload) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler) override;
    void SetTextureBorderColor(TextureID texture, TextureDimension dimension, const ColorRGBA& color) override;
    // Knows an id only while `textures` holds it. Asking about an unknown id adds nothing, because
    // `contains` never inserts.
    bool IsTexture(TextureID texture) const override { return textures.contains(texture); }
    void DeleteTexture(TextureID texture) override;

    std::unique_ptr<GpuProgram> CompileGpuProgram(GpuProgramType type, std::string_view text) override;
    void SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment) override;
    bool IsGpuProgramActive(GpuProgramKind kind) const override;

    std::unique_ptr<VBO> CreateVBO() override;
    void BeforeDrawCall(bool immediateMode) override;
    /// For the device's own buffers: adds the current state to the draw and keeps it.
    void RecordDraw(RecordedDraw draw);

    void ImmediateBegin(ImmediatePrimitive primitive) override;
    // The attribute setters overwrite their part of `m_Vertex` and leave `calls` alone, so of two
    // normals set in a row only the second remains.
    void ImmediateNormal(float x, float y, float z) override { m_Vertex.normal = {x, y, z}; }
    void ImmediateColor(float r, float g, float b, float a) override { m_Vertex.color = {r, g, b, a}; }
    void ImmediateTexCoordAll(float x, float y, float z) override { m_Vertex.texCoords.fill({x, y, z}); }
    // Replaces the coordinates of one unit and leaves the others. After ImmediateTexCoordAll(0, 1,
    // 0), a call with unit 1 and (5, 5, 0) leaves unit 0 at (0, 1, 0).
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override { m_Vertex.texCoords[unit] = {x, y, z}; }
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;

    /// Four bytes for each pixel.
    int64_t EstimateRenderTextureSize(const RenderTargetDescription& description) const override;
    bool CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels) override;
    bool ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                       int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source) override;

private:
    // Appends without looking at the entry before, so the list keeps repeats and the exact order
    // in which calls arrived.
    void Note(std::string_view call) { calls.emplace_back(call); }
    // Records the name, then overwrites the remembered value, whether or not it differs. Both
    // arguments must have exactly the same type for the template to be deduced, so a value of
    // another type has to be converted first. The field is taken by reference and must be a real
    // object, not a packed bit.
    template <class Value> void Note(std::string_view call, Value& remembered, const Value& value)
    {
        Note(call);
        remembered = value;
    }
    void RecordUpload(RecordedUpload upload, std::span<const uint8_t> pixels);

    // Leaves `state` as it was. The remembered values change only when the functions that set them
    // run again.
    void ResetApiState() override { Note("ResetApiState"); }
    // Being private does not keep the base class from calling these overrides, as access is
    // checked on the declaration through which a call is made. Code that holds a RecordingDevice
    // cannot call them directly, and so has to go through the public functions.
    void SendCullMode(CullMode mode) override { Note("CullMode", state.cullMode, mode); }
    void SendFrontFace(Winding winding) override { Note("FrontFace", state.frontFace, winding); }
    void SendProjectionMatrix(const Matrix4x4f& matrix) override { Note("ProjectionMatrix", state.projection, matrix); }
    void SendWorldMatrix(const Matrix4x4f& matrix) override { Note("WorldMatrix", state.world, matrix); }
    void SendDepthTest(CompareFunction compare) override { Note("DepthTest", state.depthTest, compare); }
    void SendDepthWrite(bool enabled) override { Note("DepthWrite", state.depthWrite, enabled); }
    // This one call carries two values while Note remembers one, so it is not written inline like
    // its neighbours.
    void SendAlphaTest(CompareFunction compare, float reference) override;
    void SendAlphaToCoverage(bool enabled) override { Note("AlphaToCoverage", state.alphaToCoverage, enabled); }
    void SendBlending(bool enabled) override { Note("Blending", state.blending, enabled); }
    void SendBlendFactors(BlendFactor source, BlendFactor destination) override;
    void SendBlendColor(const ColorRGBA& color) override { Note("BlendColor", state.blendColor, color); }
    void SendColorWriteMask(ColorWriteMask mask) override { Note("ColorWriteMask", state.colorWriteMask, mask); }
    void SendPolygonOffset(PolygonOffset offset) override { Note("PolygonOffset", state.polygonOffset, offset); }
    void SendViewport(const DeviceRect& viewport) override { Note("Viewport", state.viewport, viewport); }
    void SendScissorEnabled(bool enabled) override { Note("ScissorEnabled", state.scissorEnabled, enabled); }
    void SendScissorRect(const DeviceRect& rect) override { Note("ScissorRect", state.scissorRect, rect); }
    void SendNormalizationMode(NormalizationMode mode) override { Note("Normalization", state.normalization, mode); }
    void SendLighting(bool enabled) override { Note("Lighting", state.lighting, enabled); }
    void SendSeparateSpecular(bool enabled) override { Note("SeparateSpecular", state.separateSpecular, enabled); }
    void SendColorMaterial(ColorMaterialMode mode) override { Note("ColorMaterial", state.colorMaterial, mode); }
    void SendAmbient(const ColorRGBA& color) override { Note("Ambient", state.ambient, color); }
    // The index is not part of the entry: turning on lights 0 and 1 gives "LightEnabled" twice,
    // and `state.lightEnabled` shows which they were. As in SendLight, the index must be within
    // the array.
    void SendLightEnabled(int32_t index, bool on) override { Note("LightEnabled", state.lightEnabled[index], on); }
    void SendLight(int32_t index, const VertexLight& light) override { Note("Light", state.lights[index], light); }
    void SendFogMode(FogMode mode) override { Note("FogMode", state.fog.mode, mode); }
    void SendFogParameter(FogParameter parameter, float value) override;
    void SendFogColor(const ColorRGBA& color) override { Note("FogColor", state.fog.color, color); }

    std::unique_ptr<DynamicVBO> CreateDynamicVBO() override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(const RenderTargetDescription& description) override;
    void SendRenderTarget(RenderTextureHandle handle, CubemapFace face) override;

    // The vertex that the Immediate functions fill in, one attribute at a time.
    RecordedVertex m_Vertex;
    RecordedDraw m_Batch;
};

/// Makes a recording device the one device while it lives. It starts with the capabilities of a good card, which a
/// test changes through GetGraphicsCaps(). Declare it before anything that holds device resources.
class ScopedRecordingDevice {
public:
    explicit ScopedRecordingDevice(RendererKind renderer = RendererKind::OpenGL);
    ~ScopedRecordingDevice();
    // A copy would hold the same device pointer and end its scope a second time.
    ScopedRecordingDevice(const ScopedRecordingDevice&) = delete;
    ScopedRecordingDevice& operator=(const ScopedRecordingDevice&) = delete;

    // What this gives is good only while the scope lives, so a test must not keep the pointer or a
    // reference for longer.
    RecordingDevice* operator->() const { return m_Device; }
    RecordingDevice& operator*() const { return *m_Device; }

private:
    RecordingDevice* m_Device;
};

} // namespace Vorna
