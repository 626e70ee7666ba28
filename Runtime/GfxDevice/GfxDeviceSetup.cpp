/*
 * Turns the request into one live device by running factories in turn; each attempt first tears
 * down the device of the one before, and success is read from whether a device is registered.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

/// Any device before it goes first, since both would share the capabilities.
bool CreateDevice(const GfxBackEnds::Factory& factory)
{
    DestroyGfxDevice();
    // A factory fills these before it constructs the device, so one that fails could leave its
    // values to the next.
    GetGraphicsCaps() = {};
    if (factory)
        SetGfxDevice(factory());
    return IsGfxDevice();
}

} // namespace

bool InitializeGfxDevice(const GfxDeviceRequest& request, const GfxBackEnds& backEnds,
                         const std::function<void(std::string_view)>& showError)
{
    if (request.mode == GfxDeviceMode::Batch) {
        PrintToConsole("Forcing null graphics device\n");
        CreateDevice(backEnds.null);
    } else if (request.mode == GfxDeviceMode::ForceOpenGL) {
        PrintToConsole("Forcing OpenGL\n");
        CreateDevice(backEnds.openGL);
    }

    // Without the reference rasterizer, a forced mode that failed leaves no device and so falls
    // through to Direct3D 9, then OpenGL.
    if (request.referenceRasterizer) {
        if (!CreateDevice(backEnds.direct3D9Reference))
            showError("Failed to initialize Direct3D 9 REF device.\r\nMake sure you have DX9 SDK installed.");
    } else if (!IsGfxDevice() && !CreateDevice(backEnds.direct3D9)) {
        PrintToConsole("D3D9 initialization failed, using OpenGL\n");
        CreateDevice(backEnds.openGL);
    }
    return IsGfxDevice();
}

} // namespace Vorna
