/*
 * Brings up Direct3D 9 from a library loaded at run time and looks after the device through its
 * resets. Create goes no further than Load, which checks the adapter and collects the format
 * combinations; the first InitializeOrResetDevice makes the device. Later calls reset it with
 * newly chosen parameters, while ResetDevice repeats the stored ones. Both go through Reset, which
 * drops the screen surfaces and the scene flag, so ReacquireScreenSurfaces has to follow before
 * RestoreScreenRenderTarget is of use.
 */
#include "Runtime/GfxDevice/d3d/D3D9Context.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

std::unique_ptr<D3D9Context> D3D9Context::Create(const std::string& libraryPath, D3D9::DeviceType type)
{
    auto context = std::make_unique<D3D9Context>();
    context->m_DeviceType = type;
    if (const char* failure = context->Load(libraryPath)) {
        PrintToConsole("d3d: %s\n", failure);
        return nullptr;
    }
    return context;
}

const char* D3D9Context::Load(const std::string& libraryPath)
{
    m_Library = SharedLibrary(libraryPath);
    if (!m_Library.IsLoaded())
        return "no D3D9 installed";
    auto* const create = m_Library.FindFunction<D3D9::CreateFunction>(D3D9::kCreateFunctionName);
    if (!create)
        return "Direct3DCreate9 not found";
    m_Api.reset(create(D3D9::kSdkVersion, m_Host));
    if (!m_Api)
        return "no 9.0c available";

    const auto mode = m_Api->GetAdapterDisplayMode(kDefaultAdapter);
    if (!mode)
        return "failed to get adapter mode";
    // The desktop's own format is tested for display and back buffer alike, in a window.
    if (!m_Api->CheckDeviceType(kDefaultAdapter, m_DeviceType, mode.value.format, mode.value.format, true))
        return "no support for this device type (accelerated/ref)";
    if (m_Combos.emplace(*m_Api, m_DeviceType).IsEmpty())
        return "no video modes available";

    m_Caps = m_Api->GetDeviceCaps(kDefaultAdapter, m_DeviceType).value;
    return nullptr;
}

bool D3D9Context::SupportsTexture(D3D9::Format format, D3D9::Usage usage) const
{
    return m_Api->CheckDeviceFormat(kDefaultAdapter, m_DeviceType, GetPreferredAdapterFormat(), usage,
                                    D3D9::ResourceType::Texture, format);
}

std::optional<ScreenParams> D3D9Context::InitializeOrResetDevice(const D3D9ScreenRequest& request)
{
    // In full screen the adapter would report the mode of this device instead of the desktop's, so
    // the last desktop mode is kept. The flag starts out true, which makes the first call fill it
    // in.
    if (m_IsWindowed)
        m_DesktopMode = m_Api->GetAdapterDisplayMode(kDefaultAdapter).value;
    m_Parameters = m_Combos->Choose(request, m_DesktopMode.format);

    if (m_Device) {
        const bool wasSceneOpen = m_IsSceneOpen;
        // Must come before Reset, which clears the scene flag without telling the device.
        EndScene();
        const D3D9::Result result = Reset();
        if (Failed(result) && result != D3D9::Result::DeviceLost)
            return std::nullopt;
        // A lost device gets no new scene, and its surfaces are not fetched below either.
        if (wasSceneOpen && !m_IsLost)
            BeginScene();
    } else if (!CreateDevice()) {
        return std::nullopt;
    }
    m_IsWindowed = m_Parameters.windowed;
    // The chosen parameters ask for an automatic depth buffer.
    m_TargetHasDepth = true;
    if (!m_IsLost)
        ReacquireScreenSurfaces();

    // The non-maskable type is not a sample count, so its quality level is reported in place of
    // one.
    const bool isNonMaskable = m_Parameters.multiSampleType == D3D9::kMultiSampleNonMaskable;
    return ScreenParams{
        .width = request.size.width,
        .height = request.size.height,
        .backBufferBytesPerPixel = D3D9FormatBytes(m_Parameters.backBufferFormat),
        .frontBufferBytesPerPixel = D3D9FormatBytes(m_DesktopMode.format),
        .depthBytesPerPixel = D3D9FormatBytes(m_Parameters.autoDepthStencilFormat),
        .antiAliasing =
            static_cast<int32_t>(isNonMaskable ? m_Parameters.multiSampleQuality : m_Parameters.multiSampleType),
    };
}

// Without hardware transform and lighting the vertices are processed in software. With it, a
// vertex shader version above 1.0, such as 1.1, selects hardware processing, and 1.0 or lower the
// mixed mode.
D3D9::CreateFlags D3D9Context::ChooseVertexProcessing() const
{
    using enum D3D9::CreateFlags;
    if (!m_Caps.hardwareTransformAndLight)
        return SoftwareVertexProcessing;
    return m_Caps.vertexShaderVersion > D3D9::ShaderVersion(1, 0) ? HardwareVertexProcessing : MixedVertexProcessing;
}

bool D3D9Context::CreateDevice()
{
    // That profiler shows itself as a last adapter, which takes the reference type.
    const uint32_t lastAdapter = m_Api->GetAdapterCount() - 1;
    const bool isProfiled =
        m_Api->GetAdapterIdentifier(lastAdapter).value.description.find("PerfHUD") != std::string::npos;

    // Without PreserveFloatingPoint, Direct3D 9 switches the calling thread's x87 unit to single
    // precision, which would affect calculations elsewhere in the program.
    const D3D9::CreateFlags flags = ChooseVertexProcessing() | D3D9::CreateFlags::PreserveFloatingPoint;
    m_MixedVertexProcessing = HasAny(flags, D3D9::CreateFlags::MixedVertexProcessing);
    auto device = m_Api->CreateDevice(isProfiled ? lastAdapter : kDefaultAdapter,
                                      isProfiled ? D3D9::DeviceType::Reference : m_DeviceType, flags, m_Parameters);
    if (!device) {
        const D3D9::PresentParameters& p = m_Parameters;
        PrintToConsole(
            "d3d: creation params: flags=%x swap=%i vsync=%x w=%i h=%i fmt=%i bbcount=%i dsformat=%i pflags=%x\n",
            ToUnderlying(flags), ToUnderlying(p.swapEffect), ToUnderlying(p.presentationInterval), p.backBufferWidth,
            p.backBufferHeight, ToUnderlying(p.backBufferFormat), p.backBufferCount,
            ToUnderlying(p.autoDepthStencilFormat), p.flags);
        PrintToConsole("d3d: failed to create device [%s]\n", D3D9ErrorName(device.result).c_str());
        return false;
    }
    m_Device = std::move(device.value);
    return true;
}

D3D9::Result D3D9Context::Reset()
{
    // Direct3D 9 refuses a reset while references to the screen's surfaces are still held.
    m_BackBuffer = m_DepthBuffer = nullptr;
    m_IsSceneOpen = false;
    const D3D9::Result result = m_Device->Reset(m_Parameters);
    // The lost flag is set here but not cleared by a success; that is left to SetDeviceLost.
    if (result == D3D9::Result::DeviceLost)
        m_IsLost = true;
    else if (Failed(result))
        LogError("D3D device reset failed [" + D3D9ErrorName(result) + "]");
    return result;
}

bool D3D9Context::ResetDevice()
{
    // Here a lost device counts as failure, unlike in InitializeOrResetDevice. A scene that was
    // open is not reopened.
    if (Failed(Reset()))
        return false;
    ReacquireScreenSurfaces();
    m_IsWindowed = m_Parameters.windowed;
    return true;
}

void D3D9Context::BeginScene()
{
    // The flag makes repeated calls harmless, since Direct3D rejects a second BeginScene without
    // an EndScene between them.
    if (!std::exchange(m_IsSceneOpen, true))
        m_Device->BeginScene();
}

void D3D9Context::EndScene()
{
    if (std::exchange(m_IsSceneOpen, false))
        m_Device->EndScene();
}

void D3D9Context::ReacquireScreenSurfaces()
{
    // Reads whatever targets are bound, so it must run right after creation or reset, while those
    // are still the screen's.
    m_BackBuffer = m_Device->GetRenderTarget().value;
    m_DepthBuffer = m_Device->GetDepthStencilSurface().value;
}

void D3D9Context::RestoreScreenRenderTarget()
{
    m_Device->SetRenderTarget(m_BackBuffer);
    m_Device->SetDepthStencilSurface(m_DepthBuffer);
    m_TargetHasDepth = m_DepthBuffer != nullptr;
}

} // namespace Vorna
