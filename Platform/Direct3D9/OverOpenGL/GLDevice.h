/*
 * Holds what the device's setters, draws and target methods share. Setters record what they are
 * given, and then either pass it to OpenGL or mark the program or the stream as stale. A draw acts
 * on those marks, so a run of changes between two draws costs one program lookup and one binding
 * of the stream. Reset has to succeed before anything else is called, since m_State and m_Target
 * are null until then.
 */
#pragma once

#include "Platform/Direct3D9/OverOpenGL/GLBuffer.h"
#include "Platform/Direct3D9/OverOpenGL/GLProgram.h"

#include <map>

namespace Vorna::D3D9 {

/// Draws into framebuffer objects, upside down by OpenGL's lights so that the top row comes first, and turns the
/// back buffer over when it presents it. It has the host's context to itself, and is never lost.
class GLDevice : public Device {
public:
    /// Of no use until `Reset` has succeeded.
    explicit GLDevice(Host& host);
    ~GLDevice() override;

    Result TestCooperativeLevel() override { return Result::Ok; }
    // Serves for the first set-up as well as for later ones. Textures, shaders, constants and
    // streams are forgotten, so the caller has to set them again.
    Result Reset(const PresentParameters& parameters) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;

    Outcome<Ref<Texture>> CreateTexture(const TextureDescription& description) override;
    Outcome<Ref<Surface>> CreateRenderTarget(const SurfaceDescription& description) override;
    Outcome<Ref<Surface>> CreateDepthStencilSurface(const SurfaceDescription& description) override;
    Outcome<Ref<Surface>> CreateSystemMemorySurface(const SurfaceDescription& description) override;
    Outcome<Ref<Buffer>> CreateVertexBuffer(size_t size, Usage usage, Pool pool) override;
    Outcome<Ref<Buffer>> CreateIndexBuffer(size_t size, Usage usage, Pool pool) override;
    Outcome<Ref<VertexDeclaration>> CreateVertexDeclaration(std::span<const VertexElement> elements) override;
    Outcome<Ref<VertexShader>> CreateVertexShader(std::span<const std::byte> byteCode) override;
    Outcome<Ref<PixelShader>> CreatePixelShader(std::span<const std::byte> byteCode) override;
    Outcome<Ref<EventQuery>> CreateEventQuery() override;

    Result SetRenderTarget(const Ref<Surface>& target) override;
    Outcome<Ref<Surface>> GetRenderTarget() override;
    Result SetDepthStencilSurface(const Ref<Surface>& surface) override;
    Outcome<Ref<Surface>> GetDepthStencilSurface() override;
    Result StretchRect(Surface& source, std::optional<Rect> sourceRect, Surface& destination,
                       std::optional<Rect> destinationRect) override;
    Result GetRenderTargetData(Surface& target, Surface& destination) override;

    void SetViewport(const Viewport& viewport) override;
    void SetScissorRect(const Rect& rect) override;
    void SetRenderState(RenderState state, StateValue value) override;
    void SetTexture(uint32_t sampler, const Ref<Texture>& texture) override;
    void SetSamplerState(uint32_t sampler, SamplerState state, StateValue value) override;
    void SetTextureStageState(uint32_t stage, StageState state, StateValue value) override;
    void SetTransform(TransformState state, const Matrix4x4f& matrix) override;
    // Needs no mark, since PrepareDraw hands the whole state to UploadUniforms at each draw.
    void SetMaterial(const Material& material) override { m_State->material = material; }
    void SetLight(uint32_t index, const Light& light) override;
    void LightEnable(uint32_t index, bool enable) override;
    /// Vertices take the same path either way.
    void SetSoftwareVertexProcessing(bool) override {}

    void SetVertexShader(const Ref<VertexShader>& shader) override;
    void SetPixelShader(const Ref<PixelShader>& shader) override;
    void SetVertexShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values) override;
    void SetVertexShaderConstantI(uint32_t firstRegister, std::span<const std::array<int32_t, 4>> values) override;
    void SetPixelShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values) override;

    void SetVertexDeclaration(const Ref<VertexDeclaration>& declaration) override;
    void SetStreamSource(const Ref<Buffer>& vertices, uint32_t stride) override;
    void SetIndices(const Ref<Buffer>& indices) override;

    Result Clear(ClearFlags flags, PackedColor color, float depth) override;
    // Draws fail with InvalidCall when the data is too short, no declaration is set or the program
    // cannot be used.
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(const IndexedDraw& draw) override;
    // Empty indices mean that the vertices are drawn in their own order. The stream and the index
    // buffer set before are unset by the call.
    Result DrawUserPrimitive(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                             uint32_t stride, std::span<const uint16_t> indices) override;

protected:
    /// How many programs have been linked since the device was made.
    int32_t CountLinkedPrograms() const { return m_LinkedPrograms; }
    /// Between a BeginScene and its EndScene; a reset closes the scene.
    bool IsInScene() const { return m_IsInScene; }

private:
    Result CreateBackBuffer(const PresentParameters& parameters);
    void ResetState();
    void SendDepthBias() const;
    void Blit(GLuint destination, const Rect& from, const Rect& to) const;

    /// Stores a part of the state that decides which program draws.
    template <class Value> void SetProgramState(Value& stored, Value value)
    {
        // Setting the same value again keeps the current program and spares the next draw a
        // lookup.
        if (stored != value) {
            stored = std::move(value);
            m_IsProgramStale = true;
        }
    }
    void ChooseProgram();
    /// False when nothing can be drawn.
    bool PrepareDraw();
    // Needs a declaration and m_Vertices, which the draws make sure of beforehand.
    void BindStream();

    // Not owned. It has to outlive the device, whose destructor still calls it.
    Host& m_Host;
    std::unique_ptr<DeviceState> m_State;
    bool m_IsInScene = false;

    // What Present shows, whatever the current target is.
    Ref<GLSurface> m_BackBuffer;
    Ref<GLSurface> m_ResolvedBackBuffer; ///< Only for a back buffer with samples.
    // Never null after a successful reset, because SetRenderTarget refuses null. Clear and the
    // draws rely on that.
    Ref<GLSurface> m_Target;
    // Null while there is no depth surface; clearing depth then fails.
    Ref<GLSurface> m_DepthTarget;
    Rect m_ScissorRect;
    // The names are created by these initialisers, so a context must be current before the device
    // is constructed.
    FramebufferName m_Framebuffer = FramebufferName::Create(glCreateFramebuffers);
    // Copies have framebuffers of their own, so that they leave the attachments of m_Framebuffer
    // alone.
    FramebufferName m_BlitSource = FramebufferName::Create(glCreateFramebuffers);
    FramebufferName m_BlitDestination = FramebufferName::Create(glCreateFramebuffers);
    std::array<SamplerName, kMaxSamplers> m_Samplers;

    // Its size also serves to check the range of a draw.
    Ref<GLBuffer> m_Vertices;
    Ref<GLBuffer> m_Indices;
    uint32_t m_Stride = 0;
    // Set when the declaration, the vertices, the stride or the indices change, and cleared by the
    // draw that binds them.
    bool m_IsStreamStale = true;
    // Filled anew by each DrawUserPrimitive, along with m_UserIndices when there are indices.
    BufferName m_UserVertices = BufferName::Create(glCreateBuffers);
    BufferName m_UserIndices = BufferName::Create(glCreateBuffers);

    // A map's entries keep their addresses while others come and go, which lets m_Program point at
    // one of them.
    std::map<ProgramKey, GLProgram> m_Programs;
    GLProgram* m_Program = nullptr;
    // While this is false, m_Program is the one that fits the state.
    bool m_IsProgramStale = true;
    // Goes on through resets and counts dropped programs too, so it is not the size of m_Programs.
    int32_t m_LinkedPrograms = 0;
};

} // namespace Vorna::D3D9
