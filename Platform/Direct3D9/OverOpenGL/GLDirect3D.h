#pragma once

#include "Platform/Direct3D9/Direct3D9.h"

namespace Vorna::D3D9 {

/// One adapter: the host's OpenGL. It serves as the hardware device and as the reference device alike.
class GLDirect3D : public Direct3D {
public:
    /// Needs the compatibility profile of OpenGL 4.5, or an older one with the same extensions.
    static bool CanRunOn(Host& host);
    /// `CanRunOn` must have said yes.
    explicit GLDirect3D(Host& host) : m_Host(host) {}

    uint32_t GetAdapterCount() override { return 1; }
    Outcome<AdapterIdentifier> GetAdapterIdentifier(uint32_t adapter) override;
    Outcome<DisplayMode> GetAdapterDisplayMode(uint32_t adapter) override;
    std::vector<DisplayMode> EnumAdapterModes(uint32_t adapter, Format format) override;
    Outcome<Caps> GetDeviceCaps(uint32_t adapter, DeviceType type) override;

    bool CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                         bool windowed) override;
    bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format displayFormat, Usage usage, ResourceType resource,
                           Format format) override;
    bool CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format displayFormat, Format targetFormat,
                                Format depthFormat) override;
    bool CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format format, bool windowed,
                                    uint32_t multiSampleType) override;

    Outcome<std::unique_ptr<Device>> CreateDevice(uint32_t adapter, DeviceType type, CreateFlags flags,
                                                  const PresentParameters& parameters) override;
    AssembledShader AssembleShader(std::string_view text) override;

protected:
    virtual std::unique_ptr<Device> MakeDevice(Host& host);

private:
    Host& m_Host;
};

} // namespace Vorna::D3D9
