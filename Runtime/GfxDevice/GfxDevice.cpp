#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

// Owned, but left alone at exit: by then the window and the driver may be gone.
GfxDevice* gDevice = nullptr;

} // namespace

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
