/*
 * Declares the OpenGL device, which sits beneath a caching base class. Callers use the public
 * setters; the base class keeps the requested state and reaches OpenGL through the private Send
 * overrides. State that the base class does not track is recorded here in Cached members, by
 * material, light and texture unit. Those records hold only as long as nothing else changes
 * OpenGL, which is why ResetApiState can discard them.
 */
#pragma once

#include "Runtime/GfxDevice/CachingGfxDevice.h"
#include "Runtime/GfxDevice/opengl/CombinerUnitGL.h"
#include "Runtime/GfxDevice/opengl/ProgramBindingsGL.h"
#include "Runtime/GfxDevice/opengl/VertexArraysGL.h"

namespace Vorna {

/// The device on OpenGL 1.x with extensions. Between any two operations the matrix mode is GL_MODELVIEW; the world
/// matrix reaches it when something is drawn or placed by it, since passes often set the view only to set each object's
/// matrix on top of it. It ends the master context, which must be current when it is constructed.
class GfxDeviceGL final : public CachingGfxDevice {
public:
    GfxDeviceGL();
    ~GfxDeviceGL() override;

    // OpenGL has no calls that bracket a frame, so both are empty and IsOutsideFrame can answer
    // false at any time.
    void BeginFrame() override {}
    void EndFrame() override {}
    bool IsOutsideFrame() const override { return false; }
    void PresentFrame() override;
    // This device has no lost state to recover from, so it always reports itself as usable.
    bool IsValidState() const override { return true; }
    void FinishRendering() override;
    void Clear(ClearBuffers buffers, const ColorRGBA& color, float depth) override;

    void SetMaterial(const LightingMaterial& material) override;
    void SetConstantColor(const ColorRGBA& color) override;
    void SetConstantColorBytes(ColorRGBA32 color) override;

    std::unique_ptr<TextureCombiners> CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                             const TextureCombinerOptions& options) override;
    void SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit) override;
    void SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache) override;
    void DisableTextureUnit(int32_t unit) override;
    void SelectTextureUnit(int32_t unit) override;
    void SetTextureTransform(int32_t unit, const TextureTransform& transform) override;
    void SetTextureMipBias(int32_t unit, float bias) override;
    bool IsTexGenActive(int32_t unit) const override;

    void UploadTexture2D(const Texture2DUpload& upload) override;
    void UploadTextureSubData2D(const TextureRegionUpload& upload) override;
    void UploadTextureCube(const TextureCubeUpload& upload) override;
    void UploadTexture3D(const Texture3DUpload& upload) override;
    void UploadTextureRect(const TextureRectUpload& upload) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler) override;
    void SetTextureBorderColor(TextureID texture, TextureDimension dimension, const ColorRGBA& color) override;
    bool IsTexture(TextureID texture) const override;
    void DeleteTexture(TextureID texture) override;

    // Compiling an assembly program disturbs the binding of its kind, so that binding is forgotten
    // and gets sent again by a later SetGpuPrograms.
    std::unique_ptr<GpuProgram> CompileGpuProgram(GpuProgramType type, std::string_view text) override;
    // Also discards parameters still waiting for a draw, so set the programs first and their
    // parameters afterwards.
    void SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment) override;
    bool IsGpuProgramActive(GpuProgramKind kind) const override { return m_Programs.IsActive(kind); }

    std::unique_ptr<VBO> CreateVBO() override;
    // Call it right before drawing, once programs and arrays are set up. This device treats
    // immediate mode no differently and ignores the argument.
    void BeforeDrawCall(bool immediateMode) override;

    // The immediate calls form one batch: ImmediateBegin, then for each vertex its attributes
    // followed by ImmediateVertex, then ImmediateEnd. A vertex takes the normal, colour and
    // coordinates current at that moment, so an attribute set after it affects the next one.
    void ImmediateBegin(ImmediatePrimitive primitive) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateEnd() override;

    void DestroyRenderTexture(RenderTextureHandle& handle) override;
    int64_t EstimateRenderTextureSize(const RenderTargetDescription& description) const override;

    bool CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels) override;
    bool ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                       int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source) override;

private:
    // What OpenGL was last given for the material, so that an unchanged value need not be sent
    // again.
    struct SentMaterial {
        /// While the vertex colour stands in for a colour, OpenGL overwrites that colour.
        void ForgetTrackedColors();

        // Says which colours currently follow the vertex colour, and so which records cannot be
        // relied on.
        ColorMaterialMode tracked = ColorMaterialMode::Off;
        Cached<ColorRGBA> ambient;
        Cached<ColorRGBA> diffuse;
        Cached<ColorRGBA> specular;
        Cached<ColorRGBA> emission;
        Cached<float> shininess;
    };

    struct SentLight {
        Cached<float> quadraticAttenuation;
        Cached<float> spotAngle;
    };

    // The state of one texture unit. Binding and enabling are recorded apart because OpenGL treats
    // them apart: a texture can stay bound to a target that is disabled.
    struct TextureUnit {
        // The dimension belongs to the record, as each target of a unit has a binding of its own.
        Cached<std::pair<TextureID, TextureDimension>> bound;
        Cached<TextureDimension> enabled;
        Cached<TexGenMode> texGen;
        Cached<float> mipBias;
        CombinerUnitGL combiner;
    };

    struct ImmediateBatch {
        // Kept until ImmediateEnd, which needs it to turn the vertex count into primitives: six
        // vertices are two triangles but four in a strip.
        ImmediatePrimitive primitive = ImmediatePrimitive::Triangles;
        int32_t vertexCount = 0;
    };

    void ResetApiState() override;
    void ResetTextureUnits();
    /// Before a call that reads the modelview matrix.
    void LoadUnsentWorldMatrix();
    void EnableTextureTarget(int32_t unit, TextureDimension dimension);
    /// On unit 0, to take tightly packed pixels.
    void BindForUpload(TextureID texture, TextureDimension dimension);

    // The Send methods carry out what the base class has decided to change. Calling one directly
    // would leave the base class's record out of step, so code in this class goes through the
    // setters, as Clear does with SetColorWriteMask.
    void SendCullMode(CullMode mode) override;
    void SendFrontFace(Winding winding) override;
    void SendProjectionMatrix(const Matrix4x4f& projection) override;
    void SendWorldMatrix(const Matrix4x4f& world) override;
    void SendDepthTest(CompareFunction compare) override;
    void SendDepthWrite(bool enabled) override;
    void SendAlphaTest(CompareFunction compare, float reference) override;
    void SendAlphaToCoverage(bool enabled) override;
    void SendBlending(bool enabled) override;
    void SendBlendFactors(BlendFactor source, BlendFactor destination) override;
    void SendBlendColor(const ColorRGBA& color) override;
    void SendColorWriteMask(ColorWriteMask mask) override;
    void SendPolygonOffset(PolygonOffset offset) override;
    void SendViewport(const DeviceRect& viewport) override;
    void SendScissorEnabled(bool enabled) override;
    void SendScissorRect(const DeviceRect& rect) override;
    void SendNormalizationMode(NormalizationMode mode) override;
    void SendLighting(bool enabled) override;
    void SendSeparateSpecular(bool enabled) override;
    void SendColorMaterial(ColorMaterialMode mode) override;
    void SendAmbient(const ColorRGBA& color) override;
    void SendLightEnabled(int32_t index, bool enabled) override;
    void SendLight(int32_t index, const VertexLight& light) override;
    void SendFogMode(FogMode mode) override;
    void SendFogParameter(FogParameter parameter, float value) override;
    void SendFogColor(const ColorRGBA& color) override;

    std::unique_ptr<DynamicVBO> CreateDynamicVBO() override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(const RenderTargetDescription& description) override;
    // Runs while the base class still names the old target as active, which the implementation
    // uses to finish that target's mip levels.
    void SendRenderTarget(RenderTextureHandle handle, CubemapFace face) override;

    SentMaterial m_Material;
    /// Unknown after a draw from a colour array, which leaves the current colour undefined.
    Cached<ColorRGBA> m_ConstantColor;
    // Holds a world matrix from the time it is set until something needs it, and is empty when
    // none is waiting. Any new code that draws or reads the modelview matrix must call
    // LoadUnsentWorldMatrix first.
    std::optional<Matrix4x4f> m_UnsentWorld;
    // OpenGL's texture calls act on the selected unit, so a wrong value here would send state to
    // another unit.
    Cached<int32_t> m_SelectedUnit;
    std::array<SentLight, kMaxVertexLights> m_Lights;
    std::array<TextureUnit, kMaxTextureUnits> m_TextureUnits;
    ProgramBindingsGL m_Programs;
    // Receives the device before its constructor body has run. Like the other members, it is
    // destroyed after the destructor body has ended the context, so its own destructor must not
    // call OpenGL.
    VertexArraysGL m_VertexArrays{*this};
    // Replaced whole by each ImmediateBegin, so a count never carries over from one batch to the
    // next.
    ImmediateBatch m_Immediate;
};

} // namespace Vorna
