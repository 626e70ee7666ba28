#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Utilities/Log.h"

#include <utility>

namespace Vorna {

namespace {

// Owned, but left alone at exit: by then the window and the driver may be gone.
GfxDevice* gDevice = nullptr;

} // namespace

void GfxDevice::PresentFrameLater(void (*shown)())
{
    ShowWaitingFrame();
    m_WaitingFrame = {true, shown};
    // A lost device has drawn nothing, and its reset would leave nothing of the frame to show.
    if (!m_HoldsPresentedFrames || !IsValidState())
        ShowFrameNow();
}

void GfxDevice::ShowFrameNow()
{
    const WaitingFrame frame = std::exchange(m_WaitingFrame, {});
    PresentFrame();
    // A device that was lost, or is lost by the present, has shown nothing.
    if (frame.shown && IsValidState())
        frame.shown();
}

bool IsGfxDevice()
{
    return gDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *gDevice;
}

void SetGfxDevice(std::unique_ptr<GfxDevice> device)
{
    VORNA_ASSERT(!IsGfxDevice());
    gDevice = device.release();
    ForgetRefusedGpuPrograms();
}

void DestroyGfxDevice()
{
    // What the device frees on its way out may still ask for it.
    delete gDevice;
    gDevice = nullptr;
}

} // namespace Vorna
