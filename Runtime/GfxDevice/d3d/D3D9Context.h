#pragma once

#include "Platform/Direct3D9/DesktopHost.h"
#include "Platform/System/SharedLibrary.h"
#include "Runtime/GfxDevice/d3d/D3D9Combos.h"
#include "Runtime/GfxDevice/d3d/Direct3D9Device.h"

namespace Vorna {

/// Owns the library, its device and the screen's surfaces. The device comes later than the rest, with the first
/// resolution, and is reset for each further one and after a loss.
class D3D9Context {
public:
    /// Null on failure, with the reason in the log.
    static std::unique_ptr<D3D9Context> Create(const std::string& libraryPath, D3D9::DeviceType type);

    D3D9::Direct3D& GetD3D9() const { return *m_Api; }
    D3D9::DeviceType GetDeviceType() const { return m_DeviceType; }
    D3D9::Format GetPreferredAdapterFormat() const { return m_Combos->GetPreferredAdapterFormat(); }
    /// As the engine's vendor rules have left them.
    D3D9::Caps& GetCaps() { return m_Caps; }
    const D3D9::Caps& GetCaps() const { return m_Caps; }
    /// With the preferred adapter format.
    bool SupportsTexture(D3D9::Format format, D3D9::Usage usage = D3D9::Usage::None) const;

    bool HasDevice() const { return m_Device != nullptr; }
    D3D9::Device& GetDevice() const { return *m_Device; }
    bool UsesMixedVertexProcessing() const { return m_MixedVertexProcessing; }

    /// A reset that loses the device counts as success: the next frames recover it.
    std::optional<ScreenParams> InitializeOrResetDevice(const D3D9ScreenRequest& request);
    /// With the parameters of the last time.
    bool ResetDevice();
    bool IsDeviceLost() const { return m_IsLost; }
    void SetDeviceLost(bool lost) { m_IsLost = lost; }

    void BeginScene();
    void EndScene();
    bool IsSceneOpen() const { return m_IsSceneOpen; }

    void ReacquireScreenSurfaces();
    void RestoreScreenRenderTarget();
    bool TargetHasDepth() const { return m_TargetHasDepth; }
    void SetTargetHasDepth(bool hasDepth) { m_TargetHasDepth = hasDepth; }

private:
    /// Null, or the line for the log.
    const char* Load(const std::string& libraryPath);
    bool CreateDevice();
    D3D9::CreateFlags ChooseVertexProcessing() const;
    D3D9::Result Reset();

    D3D9::DesktopHost m_Host;
    SharedLibrary m_Library;
    std::unique_ptr<D3D9::Direct3D> m_Api;
    D3D9::DeviceType m_DeviceType = D3D9::DeviceType::Hardware;
    D3D9::Caps m_Caps;
    std::optional<D3D9Combos> m_Combos;

    D3D9::PresentParameters m_Parameters;
    D3D9::DisplayMode m_DesktopMode;
    bool m_IsWindowed = true;
    bool m_MixedVertexProcessing = false;
    bool m_IsLost = false;
    bool m_IsSceneOpen = false;
    bool m_TargetHasDepth = true;

    D3D9::Ref<D3D9::Surface> m_BackBuffer;
    D3D9::Ref<D3D9::Surface> m_DepthBuffer;
    std::unique_ptr<D3D9::Device> m_Device;
};

} // namespace Vorna
