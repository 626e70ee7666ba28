#pragma once

#include "Runtime/GfxDevice/FixedFunction.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/PendingProgramParameters.h"
#include "Runtime/GfxDevice/RenderTarget.h"
#include "Runtime/GfxDevice/TextureUploads.h"
#include "Runtime/Math/Matrix4x4.h"

#include <memory>
#include <string_view>

namespace Vorna {

class DynamicVBO;
class GpuProgram;
class ImageReference;
class TextureCombiners;
class VBO;
struct TextureCombinerDesc;
struct TextureCombinerOptions;

/// Who last set up a texture unit or a light, and in which of its versions. A caller that finds its own stamp skips
/// the work; the device wipes the stamp when the unit or light is changed by other means.
struct BindingStamp {
    int32_t identity = 0; ///< 0 for nobody.
    uint32_t version = 0;

    bool operator==(const BindingStamp&) const = default;
};

/// Yes from a caller that has just written its own BindingStamp.
enum class KeepCache : bool { No, Yes };

struct TextureTransform {
    TextureDimension dimension = TextureDimension::Tex2D;
    TexGenMode texGen = TexGenMode::None;
    bool isIdentity = true;
    const Matrix4x4f& matrix;
    FastPropertyName textureName; ///< Pending program parameters of this texture take `scaleOffset`.
    Vector4f scaleOffset;
};

/// Everything that draws talks to the one device through this interface, on the main thread. Back ends filter out
/// render state that would change nothing (matrices, the viewport and the scissor rectangle always go through), so
/// callers simply set what they need. No operation allocates on the way to a draw.
class GfxDevice {
public:
    virtual ~GfxDevice() = default;
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // How the back end addresses its targets.

    RendererKind GetRenderer() const { return m_Renderer; }
    /// Without it, drawing into a render texture needs the inverted projection.
    bool HasGLStyleRenderTargetOrigin() const { return m_Renderer == RendererKind::OpenGL; }
    /// Whether sampling in screen space must shift by half a texel.
    bool HasHalfTexelOffset() const { return m_Renderer == RendererKind::Direct3D9; }
    /// Whether a render texture whose sides are no powers of two is addressed in texels.
    bool HasRectRenderTextures() const { return m_Renderer == RendererKind::OpenGL; }

    // The frame.

    /// Forgets all cached state: after a context switch, a device reset or a change of the screen mode.
    virtual void InvalidateState() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    /// True while the back end needs a BeginFrame before anything can be drawn.
    virtual bool IsOutsideFrame() const = 0;
    /// Shows the frame at once. A frame that waits must be shown first.
    virtual void PresentFrame() = 0;
    /// Hands the frame over to be shown by ShowWaitingFrame, so that the driver can finish it while the next frame's
    /// scripts and culling run. The OpenGL and Direct3D devices show it themselves before anything draws into, clears
    /// or reads a target; the caller must show it before the window changes, and before the player waits or ends.
    /// `shown`, when given, is called once the frame is on the screen. Other devices show the frame at once.
    void PresentFrameLater(void (*shown)());
    void ShowWaitingFrame()
    {
        if (m_WaitingFrame.isWaiting)
            ShowFrameNow();
    }
    /// False while the device is lost; drawing does nothing then.
    virtual bool IsValidState() const = 0;
    /// Waits for the driver, where the back end can.
    virtual void FinishRendering() = 0;
    /// May leave the colour mask and the depth state changed.
    virtual void Clear(ClearBuffers buffers, const ColorRGBA& color, float depth) = 0;

    /// How many frames may be in flight; -1 for no limit.
    int32_t GetMaxQueuedFrames() const { return m_MaxQueuedFrames; }
    void SetMaxQueuedFrames(int32_t count) { m_MaxQueuedFrames = count; }
    GfxDeviceStats& GetStats() { return m_Stats; }
    const GfxDeviceStats& GetStats() const { return m_Stats; }

    // Culling. Front faces are clockwise on the screen, unless an odd number of the three flags is set.

    virtual void SetCullMode(CullMode mode) = 0;
    virtual void SetUserBackfaceMode(bool enabled) = 0;
    virtual void SetOddNegativeScale(bool enabled) = 0;
    /// Also flips the picture vertically; OpenGL does so from the next SetProjectionMatrix.
    virtual void SetInvertProjectionMatrix(bool enabled) = 0;
    virtual bool GetInvertProjectionMatrix() const = 0;

    // Matrices. "World" is the whole way from object to eye space; projections follow OpenGL's conventions.

    virtual void SetProjectionMatrix(const Matrix4x4f& projection) = 0;
    virtual void SetWorldMatrix(const Matrix4x4f& world) = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    /// world = world * matrix
    virtual void MultWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void LoadIdentityWorld() = 0;
    virtual void PushWorldMatrix() = 0;
    virtual void PopWorldMatrix() = 0;
    /// Both the world and the projection matrix.
    virtual void PushMatrices() = 0;
    virtual void PopMatrices() = 0;

    // Render state.

    virtual void SetDepthState(DepthWriteMode write, CompareFunction compare) = 0;
    virtual void SetDepthWriteOverride(bool write) = 0;
    /// `reference` runs from 0 to 1.
    virtual void SetAlphaTest(CompareFunction compare, float reference, bool alphaToCoverage) = 0;
    /// One and zero switch blending off.
    virtual void SetBlendFunc(BlendFactor source, BlendFactor destination) = 0;
    virtual void SetBlendOverride(BlendFactor source, BlendFactor destination) = 0;
    virtual void SetBlendColor(const ColorRGBA& color) = 0;
    virtual void SetColorWriteMask(ColorWriteMask mask) = 0;
    virtual void SetPolygonOffset(float factor, float units) = 0;
    /// Added to what later SetPolygonOffset calls give.
    void SetGlobalPolygonOffset(PolygonOffset offset)
    {
        if (offset != m_GlobalPolygonOffset)
            ClearRenderStateStamp();
        m_GlobalPolygonOffset = offset;
    }
    PolygonOffset GetGlobalPolygonOffset() const { return m_GlobalPolygonOffset; }
    virtual void SetViewport(const DeviceRect& viewport) = 0;
    virtual DeviceRect GetViewport() const = 0;
    virtual void SetScissorEnabled(bool enabled) = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void SetScissorRect(const DeviceRect& rect) = 0;
    virtual DeviceRect GetScissorRect() const = 0;
    /// Like the stamp of the lights, for the render state that a pass sets through the filtered calls (all but the
    /// material and the constant colour): a pass that has sent all of it writes a number of its own here, and the
    /// device zeroes it when any of that state, or an override or offset that the calls resolve, is changed.
    uint64_t& GetRenderStateStamp() { return m_RenderStateStamp; }

    // Fixed-function lighting and fog. Light indices are below kMaxVertexLights.

    virtual void SetNormalizationMode(NormalizationMode mode) = 0;
    virtual void SetLighting(bool enabled, bool separateSpecular) = 0;
    virtual void SetColorMaterial(ColorMaterialMode mode) = 0;
    virtual void SetMaterial(const LightingMaterial& material) = 0;
    /// The primary colour of geometry that has none of its own.
    virtual void SetConstantColor(const ColorRGBA& color) = 0;
    virtual void SetConstantColorBytes(ColorRGBA32 color) = 0;
    virtual void SetAmbient(const ColorRGBA& color) = 0;
    /// Switching a light wipes its stamp.
    virtual void EnableLight(int32_t index) = 0;
    virtual void DisableLight(int32_t index) = 0;
    virtual void SetLight(int32_t index, const VertexLight& light, KeepCache keepCache) = 0;
    BindingStamp& GetLightStamp(int32_t index) { return m_LightStamps[index]; }
    /// Like a light's stamp, for all the lights at once: a caller that has set up every light writes a number of its
    /// own here, and the device zeroes it when a light is switched, set or its stamp wiped.
    uint64_t& GetLightSetStamp() { return m_LightSetStamp; }
    virtual void EnableFog(const FogSettings& fog) = 0;
    virtual void DisableFog() = 0;

    // Texture units, numbered below kMaxTextureUnits.

    /// Null when the hardware cannot do the stages.
    virtual std::unique_ptr<TextureCombiners> CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                                     const TextureCombinerOptions& options) = 0;
    /// From `firstUnit` up: binds each stage's texture, programs the stages unless a fragment program is active, and
    /// disables the units after the last stage.
    virtual void SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit) = 0;
    /// Also selects the unit.
    virtual void SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache) = 0;
    virtual void DisableTextureUnit(int32_t unit) = 0;
    virtual void SelectTextureUnit(int32_t unit) = 0;
    /// For the selected unit, like the mip bias.
    virtual void SetTextureTransform(int32_t unit, const TextureTransform& transform) = 0;
    virtual void SetTextureMipBias(int32_t unit, float bias) = 0;
    virtual bool IsTexGenActive(int32_t unit) const = 0;
    BindingStamp& GetTextureUnitStamp(int32_t unit) { return m_TextureUnitStamps[unit]; }

    // Textures. These may change what unit 0 has bound.

    virtual void UploadTexture2D(const Texture2DUpload& upload) = 0;
    virtual void UploadTextureSubData2D(const TextureRegionUpload& upload) = 0;
    virtual void UploadTextureCube(const TextureCubeUpload& upload) = 0;
    virtual void UploadTexture3D(const Texture3DUpload& upload) = 0;
    /// Does nothing except on OpenGL.
    virtual void UploadTextureRect(const TextureRectUpload& upload) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler) = 0;
    /// Also makes the texture clamp to its border.
    virtual void SetTextureBorderColor(TextureID texture, TextureDimension dimension, const ColorRGBA& color) = 0;
    virtual bool IsTexture(TextureID texture) const = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    // GPU programs.

    /// For CreateGpuProgram, which asks only for the types of this renderer. `text` has its prefix, unless that is
    /// "!!GLSL". A text that does not compile still gives a program, marked as failed.
    virtual std::unique_ptr<GpuProgram> CompileGpuProgram(GpuProgramType type, std::string_view text) = 0;
    /// Null leaves a stage to the fixed function; a GLSL program is given for both. Empties the pending parameters.
    virtual void SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment) = 0;
    /// `kind` is Vertex or Fragment.
    virtual bool IsGpuProgramActive(GpuProgramKind kind) const = 0;
    PendingProgramParameters& GetPendingParameters() { return m_PendingParameters; }
    /// The units that the fragment program has bound. A pass zeroes it before it applies its programs, and starts
    /// its texture stages there.
    int32_t GetProgramTextureCount() const { return m_ProgramTextureCount; }
    void SetProgramTextureCount(int32_t count) { m_ProgramTextureCount = count; }

    // Geometry.

    virtual std::unique_ptr<VBO> CreateVBO() = 0;
    /// Ask anew for each chunk: a device reset replaces the buffer.
    virtual DynamicVBO& GetDynamicVBO() = 0;
    /// Commits pending state. The buffers and the immediate mode call it themselves.
    virtual void BeforeDrawCall(bool immediateMode) = 0;

    // Immediate mode. A vertex takes the normal, colour and texture coordinates given last.

    virtual void ImmediateBegin(ImmediatePrimitive primitive) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int32_t unit, float x, float y, float z) = 0;
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateEnd() = 0;

    // Render textures.

    /// Null when the device cannot create it.
    virtual RenderTextureHandle CreateRenderTexture(const RenderTargetDescription& description) = 0;
    /// Nulls the handle; does nothing for a null one.
    virtual void DestroyRenderTexture(RenderTextureHandle& handle) = 0;
    /// In bytes.
    virtual int64_t EstimateRenderTextureSize(const RenderTargetDescription& description) const = 0;
    /// Wipes the stamps of the lights.
    virtual void SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face) = 0;
    virtual RenderTextureHandle GetActiveRenderTexture() const = 0;
    virtual CubemapFace GetActiveCubeFace() const = 0;

    // Reading the current target. Rows run from the bottom up, but for two cases on a device that draws render
    // textures with the projection inverted: what is read from such a texture comes top row first, and what is grabbed
    // from the screen lands upside down. Callers turn either over.

    /// `pixels` has room for the rectangle.
    virtual bool CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels) = 0;
    /// Into an RGB24 or ARGB32 image, inside which the rectangle must fit.
    virtual bool ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                               int32_t destinationY) = 0;
    virtual void GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source) = 0;

protected:
    explicit GfxDevice(RendererKind renderer) : m_Renderer(renderer) {}

    /// For a back end that calls ShowWaitingFrame before each of its operations that draws into, clears or reads a
    /// target.
    void HoldPresentedFrames() { m_HoldsPresentedFrames = true; }

    void ClearTextureUnitStamps() { m_TextureUnitStamps = {}; }
    void ClearRenderStateStamp() { m_RenderStateStamp = 0; }
    void ClearLightStamps()
    {
        m_LightStamps = {};
        m_LightSetStamp = 0;
    }

private:
    struct WaitingFrame {
        bool isWaiting = false;
        void (*shown)() = nullptr;
    };

    void ShowFrameNow();

    RendererKind m_Renderer;
    bool m_HoldsPresentedFrames = false;
    WaitingFrame m_WaitingFrame;
    PendingProgramParameters m_PendingParameters;
    int32_t m_ProgramTextureCount = 0;
    std::array<BindingStamp, kMaxTextureUnits> m_TextureUnitStamps;
    std::array<BindingStamp, kMaxVertexLights> m_LightStamps;
    uint64_t m_LightSetStamp = 0;
    uint64_t m_RenderStateStamp = 0;
    PolygonOffset m_GlobalPolygonOffset;
    int32_t m_MaxQueuedFrames = -1;
    GfxDeviceStats m_Stats;
};

bool IsGfxDevice();
/// Only while IsGfxDevice().
GfxDevice& GetGfxDevice();
/// Makes this the one device. There must be none.
void SetGfxDevice(std::unique_ptr<GfxDevice> device);
/// Ends graphics; does nothing without a device. Vertex buffers, programs and combiners must be gone by now.
void DestroyGfxDevice();

} // namespace Vorna
