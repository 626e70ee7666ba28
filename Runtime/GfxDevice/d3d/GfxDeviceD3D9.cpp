/*
 * Takes the device through its life and its frames: creation, setup, loss and recovery, scenes,
 * presenting and clearing. A reset follows one path: default-pool resources are let go, the
 * context resets the API device, and the cached state is invalidated so that it is sent anew. A
 * loss is noticed in `PresentFrame`; from then on frames are skipped until `BeginFrame` has the
 * device back.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Platform/Desktop/GLContext.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Threads/Thread.h"

namespace Vorna {
namespace {

// The cast is unchecked, so the current device must be the one made by `CreateGfxDeviceD3D9`.
GfxDeviceD3D9& GetGfxDeviceD3D9()
{
    return static_cast<GfxDeviceD3D9&>(GetGfxDevice());
}

} // namespace

std::unique_ptr<GfxDevice> CreateGfxDeviceD3D9(D3D9DeviceSetup setup)
{
    const auto type = setup.referenceRasterizer ? D3D9::DeviceType::Reference : D3D9::DeviceType::Hardware;
    std::unique_ptr<D3D9Context> context = D3D9Context::Create(setup.libraryPath, type);
    if (!context)
        return nullptr;
    FillGraphicsCapsD3D9(*context, GLContext::QueryVideoMemoryMB());
    return std::make_unique<GfxDeviceD3D9>(std::move(context), std::move(setup.releaseRenderTextures));
}

std::optional<ScreenParams> InitializeOrResetD3D9Device(const D3D9ScreenRequest& request)
{
    return GetGfxDeviceD3D9().InitializeOrReset(request);
}

std::vector<DisplayMode> ListD3D9DisplayModes()
{
    std::vector<DisplayMode> modes;
    // The adapter is asked once for each format, so a size and rate that two formats share is
    // listed twice, each time with its own bit depth.
    for (const D3D9::Format format : kD3D9DisplayFormats) {
        for (const D3D9::DisplayMode& mode :
             GetGfxDeviceD3D9().GetContext().GetD3D9().EnumAdapterModes(kDefaultAdapter, format))
            modes.push_back(
                {{int32_t(mode.width), int32_t(mode.height)}, int32_t(mode.refreshRate), D3D9FormatBits(format)});
    }
    return modes;
}

GfxDeviceD3D9::GfxDeviceD3D9(std::unique_ptr<D3D9Context> context, std::function<void()> releaseRenderTextures)
    : CachingGfxDevice(RendererKind::Direct3D9),
      m_Context(std::move(context)),
      m_ReleaseRenderTextures(std::move(releaseRenderTextures))
{
    HoldPresentedFrames();
}

GfxDeviceD3D9::~GfxDeviceD3D9()
{
    // When the base class's destructor runs, the members of this class are already gone, the
    // context among them, so the release has to happen here.
    ReleaseResources();
}

std::optional<ScreenParams> GfxDeviceD3D9::InitializeOrReset(const D3D9ScreenRequest& request)
{
    if (m_Context->HasDevice())
        ReleaseDefaultPoolResources();
    const std::optional<ScreenParams> screen = m_Context->InitializeOrResetDevice(request);
    // Done whatever the outcome: a new or reset device starts from the API's defaults, not from
    // what the cache remembers.
    InvalidateState();
    return screen;
}

// Direct3D 9 refuses a reset while a default-pool resource is alive, so a new holder of such
// resources must be released here too.
void GfxDeviceD3D9::ReleaseDefaultPoolResources()
{
    ReleaseDynamicVBO();
    m_FrameQueries.clear();
    for (VBOD3D9& vbo : m_DynamicBuffers)
        vbo.ReleaseForReset();
    if (m_ReleaseRenderTextures)
        m_ReleaseRenderTextures();
    SetActiveRenderTexture(nullptr, CubemapFace::Unknown);
}

void GfxDeviceD3D9::ResetApiState()
{
    ResetMatrixStacks();
    m_Pipe.Reset();
    m_Shaders.Forget();
    m_Textures.ForgetBindings();
    m_VertexProgram = nullptr;
    m_FragmentProgram = nullptr;
    m_BuiltinRegisters.Reset();
    m_SoftwareProcessing.Forget();
    m_Immediate.vertices.clear();
    m_Immediate.current = {};
    if (!CanDraw())
        return;

    m_Shaders.BindVertexShader(nullptr);
    m_Shaders.BindPixelShader(nullptr);
    GetApi().SetTransform(D3D9::TransformState::View, VertexPipeState::kView);
    GetApi().SetRenderState(D3D9::RenderState::LocalViewer, true);
}

void GfxDeviceD3D9::BeginFrame()
{
    if (!m_Context->IsDeviceLost() || RecoverLostDevice())
        m_Context->BeginScene();
}

bool GfxDeviceD3D9::RecoverLostDevice()
{
    const D3D9::Result level = GetApi().TestCooperativeLevel();
    if (level == D3D9::Result::DeviceNotReset) {
        ReleaseDefaultPoolResources();
        m_Context->ResetDevice();
        InvalidateState();
    }
    // `level` dates from before the reset, and DeviceNotReset is a failure code, so the frame that
    // resets is itself skipped. The next call tests again.
    if (Failed(level))
        return false;

    SetActiveRenderTexture(nullptr, CubemapFace::Unknown);
    m_Context->ReacquireScreenSurfaces();
    m_Context->SetDeviceLost(false);
    // Needed even after the invalidation above, which ran with the device still marked lost:
    // `CanDraw` was false then, and `ResetApiState` stops early in that case.
    InvalidateState();
    return true;
}

void GfxDeviceD3D9::EndFrame()
{
    if (m_Context->IsDeviceLost())
        return;
    m_Context->EndScene();
    if (GetMaxQueuedFrames() >= 0)
        LimitQueuedFrames();
}

// Ends the frame with an event query and waits for the oldest ones. With a limit of 2, the second
// query makes the queue 2 long, so the first is waited for and one stays. Limits of 0 and 1 both
// empty the queue. A query that cannot be made or issued leaves its frame uncounted.
void GfxDeviceD3D9::LimitQueuedFrames()
{
    constexpr double kPollingSeconds = 0.001;

    if (const auto query = GetApi().CreateEventQuery(); query && !Failed(query.value->Issue()))
        m_FrameQueries.push_back(query.value);
    while (!m_FrameQueries.empty() && std::ssize(m_FrameQueries) >= GetMaxQueuedFrames()) {
        while (!m_FrameQueries.front()->Poll())
            Thread::Sleep(kPollingSeconds);
        m_FrameQueries.pop_front();
    }
}

void GfxDeviceD3D9::PresentFrame()
{
    if (m_Context->IsDeviceLost())
        return;
    // A frame shown once the next one has begun would fall inside that one's scene, where no present may be: the
    // scene is closed around it and opened again.
    const bool wasSceneOpen = m_Context->IsSceneOpen();
    m_Context->EndScene();
    const D3D9::Result result = GetApi().Present();
    // After a loss the scene stays closed. Other failures do not mark the device lost.
    if (result == D3D9::Result::DeviceLost || result == D3D9::Result::DriverInternalError)
        m_Context->SetDeviceLost(true);
    else if (wasSceneOpen)
        m_Context->BeginScene();
}

void GfxDeviceD3D9::Clear(ClearBuffers buffers, const ColorRGBA& color, float depth)
{
    ShowWaitingFrame();
    D3D9::ClearFlags flags = D3D9::ClearFlags::None;
    if (HasAny(buffers, ClearBuffers::Color))
        flags |= D3D9::ClearFlags::Target;
    // Direct3D 9 fails the whole call when depth is asked for on a target without it, and the
    // colour would not be cleared either.
    if (HasAny(buffers, ClearBuffers::Depth) && m_Context->TargetHasDepth())
        flags |= D3D9::ClearFlags::ZBuffer;
    if (CanDraw())
        GetApi().Clear(flags, PackD3D9Color(color), depth);
}

} // namespace Vorna
