/*
 * Turns the command line options into a device mode and passes it, with a table of device
 * factories, to `InitializeGfxDevice`. The renderer of the resulting global device then decides
 * whether batch mode needs a back buffer set up by hand, and which screen back end fits.
 * `CreateScreenBackEnd` therefore has to run after `CreateGraphicsDevice` has succeeded.
 */
#include "Runtime/Player/GraphicsBackEnds.h"

#include "Platform/Desktop/Dialogs/ErrorDialog.h"
#include "Platform/Desktop/StandardStreams.h"
#include "Platform/Direct3D9/Direct3D9.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/d3d/Direct3D9Device.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/GfxDevice/opengl/OpenGLDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Player/CommandLine.h"
#include "Runtime/Player/PlayerReproduction.h"
#include "Runtime/Player/Screen/Direct3DScreen.h"
#include "Runtime/Player/Screen/OpenGLScreen.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// Batch mode wins: `-batchmode -force-opengl` gives `Batch`. The reference device is no mode, and
// is passed on beside it.
GfxDeviceMode GetDeviceMode(const CommandLine& options)
{
    if (options.batchMode)
        return GfxDeviceMode::Batch;
    return options.forceOpenGL ? GfxDeviceMode::ForceOpenGL : GfxDeviceMode::Default;
}

std::unique_ptr<GfxDevice> CreateDirect3DDevice(bool referenceRasterizer)
{
    return CreateGfxDeviceD3D9({.libraryPath = JoinPath(GetApplicationFolder(), D3D9::kLibraryName),
                                .referenceRasterizer = referenceRasterizer,
                                .releaseRenderTextures = RenderTexture::ReleaseAll});
}

/// The reference device draws even in batch mode, where no window ever gives it a back buffer.
bool PrepareToDrawUnseen()
{
    // Another renderer has nothing to prepare here, which counts as success.
    if (GetGfxDevice().GetRenderer() != RendererKind::Direct3D9)
        return true;
    const PixelSize size = GetScreenManager().GetSize();
    GetRenderManager().SetWindowRect({0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
    return InitializeOrResetD3D9Device({.size = size}).has_value();
}

} // namespace

bool CreateGraphicsDevice(const CommandLine& options)
{
    const GfxBackEnds backEnds = {.null = CreateNullGfxDevice,
                                  .openGL = CreateGfxDeviceGL,
                                  .direct3D9 = [] { return CreateDirect3DDevice(false); },
                                  .direct3D9Reference = [] { return CreateDirect3DDevice(true); }};
    // Batch mode shows no dialog, so the message goes to the error stream, as it also does when
    // the dialog cannot be shown.
    const auto showError = [&](std::string_view message) {
        if (options.batchMode || !ShowErrorDialog("Error", message, std::nullopt))
            WriteToOriginalStderr(ConcatStrings(message, "\n"));
    };
    SetReferenceDeviceForced(options.forceD3D9Ref);
    // `PrepareToDrawUnseen` asks the device for its renderer, so it may run only once there is
    // one. Its failure fails the whole call.
    return InitializeGfxDevice({GetDeviceMode(options), IsReferenceDeviceForced()}, backEnds, showError) &&
           (!options.batchMode || PrepareToDrawUnseen());
}

std::unique_ptr<ScreenBackEnd> CreateScreenBackEnd()
{
    // A renderer other than these two has no screen back end, so callers must expect null, as with
    // the null device.
    switch (GetGfxDevice().GetRenderer()) {
    case RendererKind::OpenGL: return std::make_unique<OpenGLScreen>();
    case RendererKind::Direct3D9: return std::make_unique<Direct3DScreen>();
    default: return nullptr;
    }
}

} // namespace Vorna
