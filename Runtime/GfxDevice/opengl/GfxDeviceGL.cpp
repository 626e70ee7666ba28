/*
 * Runs the engine's graphics device on OpenGL: its start and end, clearing, programs, immediate
 * drawing and render textures. State is set through the caching base class, and a draw first
 * passes through BeforeDrawCall, which sends what was held back until then. Where OpenGL changes a
 * value behind the cache's back, the code makes the cache forget it, so that the next setting is
 * sent again.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ArbGpuProgram.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsContexts.h"
#include "Runtime/GfxDevice/opengl/OpenGLDevice.h"
#include "Runtime/GfxDevice/opengl/RenderTextureGL.h"
#include "Runtime/GfxDevice/opengl/VertexBuffersGL.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

std::unique_ptr<GfxDevice> CreateGfxDeviceGL()
{
    if (!CreateMasterGraphicsContext())
        return nullptr;
    // Querying OpenGL needs a current context, so this cannot move above the context's creation.
    FillGraphicsCapsGL(GetGraphicsCaps());
    if (GetGraphicsCaps().brokenGL) {
        PrintToConsole("GL: OpenGL implementation totally broken, disable\n");
        // No device exists yet whose destructor would end the context, so it is ended here.
        DestroyMasterGraphicsContext();
        return nullptr;
    }
    return std::make_unique<GfxDeviceGL>();
}

GfxDeviceGL::GfxDeviceGL() : CachingGfxDevice(RendererKind::OpenGL)
{
    HoldPresentedFrames();
    InvalidateState();
}

GfxDeviceGL::~GfxDeviceGL()
{
    // OpenGL objects can be deleted only while their context lives, so the resources go first.
    ReleaseResources();
    DestroyMasterGraphicsContext();
}

// Drops the records of what OpenGL was last told, so that later settings are sent even if they
// equal the old ones. The hint, the light model and the fog are put into a known state directly.
void GfxDeviceGL::ResetApiState()
{
    m_Material = {};
    m_ConstantColor.Forget();
    m_Lights = {};
    m_Immediate = {};
    m_Programs.Reset();
    m_VertexArrays.Reset();
    ResetTextureUnits();

    glHint(GL_FOG_HINT, GL_NICEST);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, 1.0f);
    DisableFog();
}

// The frame

void GfxDeviceGL::PresentFrame()
{
    SwapGraphicsContextBuffers();
}

void GfxDeviceGL::FinishRendering()
{
    glFinish();
}

void GfxDeviceGL::Clear(ClearBuffers buffers, const ColorRGBA& color, float depth)
{
    ShowWaitingFrame();
    // GL clears only what the write masks let through, so both are opened whatever is cleared.
    SetColorWriteMask(ColorWriteMask::All);
    // glClear ignores the comparison; the write mode is what matters here. Using the caching
    // setters keeps their records true.
    SetDepthState(DepthWriteMode::On, CompareFunction::LessEqual);
    GLbitfield bits = 0;
    if (HasAny(buffers, ClearBuffers::Color))
        bits |= GL_COLOR_BUFFER_BIT;
    if (HasAny(buffers, ClearBuffers::Depth))
        bits |= GL_DEPTH_BUFFER_BIT;
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepth(depth);
    glClear(bits);
}

// Programs

std::unique_ptr<GpuProgram> GfxDeviceGL::CompileGpuProgram(GpuProgramType type, std::string_view text)
{
    if (type == GpuProgramType::Glsl)
        return std::make_unique<GlslGpuProgram>(text);
    // An assembly program is compiled by binding it.
    m_Programs.Forget(GetProgramKind(type));
    return std::make_unique<ArbGpuProgram>(type, text);
}

void GfxDeviceGL::SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment)
{
    // Read before Bind replaces it, for the comparison below.
    const std::optional<GpuProgramType> vertexType = m_Programs.GetType(GpuProgramKind::Vertex);
    m_Programs.Bind(static_cast<const GpuProgramGL*>(vertex), static_cast<const GpuProgramGL*>(fragment), GetStats());
    // Whether a unit generates coordinates depends on whether a vertex program runs.
    if (m_Programs.GetType(GpuProgramKind::Vertex) != vertexType)
        ClearTextureUnitStamps();
    // The waiting parameters were indexed for the programs just replaced and would land in the
    // wrong slots of the new ones.
    GetPendingParameters().Clear();
}

void GfxDeviceGL::BeforeDrawCall(bool)
{
    ShowWaitingFrame();
    LoadUnsentWorldMatrix();
    // Drawing from a colour array leaves the current colour undefined, so the next constant colour
    // must be sent even if it is unchanged.
    if (m_VertexArrays.FeedsColors())
        m_ConstantColor.Forget();
    // Both calls write to whichever program is in use or bound to the target, so the programs must
    // be bound by now.
    for (const PendingProgramParameters::Entry& entry : GetPendingParameters().GetEntries()) {
        if (entry.programType == GpuProgramType::Glsl)
            glUniform4fvARB(entry.index, 1, entry.value.GetPtr());
        else
            glProgramLocalParameter4fvARB(GetProgramTarget(entry.programType), entry.index, entry.value.GetPtr());
    }
}

// Geometry

std::unique_ptr<VBO> GfxDeviceGL::CreateVBO()
{
    if (GetGraphicsCaps().hasVBO)
        return std::make_unique<ArbBufferVBO>(m_VertexArrays);
    return std::make_unique<VertexArrayVBO>(m_VertexArrays);
}

std::unique_ptr<DynamicVBO> GfxDeviceGL::CreateDynamicVBO()
{
    return std::make_unique<DynamicVBOGL>(m_VertexArrays);
}

void GfxDeviceGL::ImmediateBegin(ImmediatePrimitive primitive)
{
    constexpr GLenum kPrimitives[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_QUADS, GL_LINES, GL_LINE_STRIP};
    m_VertexArrays.UnbindBuffers();
    m_VertexArrays.DisableArrays();
    // Has to come before glBegin, since OpenGL rejects state changes such as matrix loads until
    // glEnd.
    BeforeDrawCall(true);
    m_Immediate = {.primitive = primitive};
    glBegin(LookUp(kPrimitives, primitive));
}

void GfxDeviceGL::ImmediateNormal(float x, float y, float z)
{
    glNormal3f(x, y, z);
}

void GfxDeviceGL::ImmediateColor(float r, float g, float b, float a)
{
    // glColor4f overwrites the same current colour that this record describes.
    m_ConstantColor.Forget();
    glColor4f(r, g, b, a);
}

void GfxDeviceGL::ImmediateTexCoordAll(float x, float y, float z)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasMultiTexture) {
        glTexCoord3f(x, y, z);
        return;
    }
    // Counts down through the units that both the driver and the engine have: with a limit of 4,
    // units 3 to 0. Those that generate their own coordinates are skipped.
    for (int32_t unit = std::min(caps.maxTexCoords, kMaxTextureUnits) - 1; unit >= 0; --unit) {
        if (!IsTexGenActive(unit))
            glMultiTexCoord3fARB(GL_TEXTURE0 + unit, x, y, z);
    }
}

void GfxDeviceGL::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (GetGraphicsCaps().hasMultiTexture)
        glMultiTexCoord3fARB(GL_TEXTURE0 + static_cast<GLenum>(unit), x, y, z);
}

void GfxDeviceGL::ImmediateVertex(float x, float y, float z)
{
    glVertex3f(x, y, z);
    // glBegin is never told a count, so the vertices are tallied for the statistics in
    // ImmediateEnd.
    ++m_Immediate.vertexCount;
}

void GfxDeviceGL::ImmediateEnd()
{
    glEnd();
    GetStats().AddDrawStats(CountPrimitives(m_Immediate.primitive, m_Immediate.vertexCount), m_Immediate.vertexCount);
}

// Render textures

std::unique_ptr<RenderTarget> GfxDeviceGL::CreateRenderTarget(const RenderTargetDescription& description)
{
    if (!description.isPowerOfTwo && !GetGraphicsCaps().hasNonPowerOfTwoTextures)
        return nullptr;
    std::unique_ptr<RenderTarget> target = RenderTextureGL::Create(*this, description);
    // Makes the active target current again, whatever creating the new one has bound.
    RenderTextureGL::Bind(GetActiveRenderTexture(), GetActiveCubeFace());
    return target;
}

void GfxDeviceGL::DestroyRenderTexture(RenderTextureHandle& handle)
{
    if (!handle)
        return;
    CachingGfxDevice::DestroyRenderTexture(handle);
    ReactivateCurrentGraphicsContext();
}

int64_t GfxDeviceGL::EstimateRenderTextureSize(const RenderTargetDescription& description) const
{
    return RenderTextureGL::EstimateSize(description);
}

void GfxDeviceGL::SendRenderTarget(RenderTextureHandle handle, CubemapFace face)
{
    RenderTextureGL::Bind(handle, face);
    // The base class still reports the target being left. Its smaller mip levels are updated after
    // the switch, when drawing into it has ended.
    if (const RenderTextureHandle left = GetActiveRenderTexture())
        static_cast<RenderTextureGL*>(left)->UpdateMipMaps();
}

} // namespace Vorna
