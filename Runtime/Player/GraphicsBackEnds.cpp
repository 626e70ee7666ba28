#include "Runtime/Player/GraphicsBackEnds.h"

#include "Platform/Desktop/Dialogs/ErrorDialog.h"
#include "Platform/Desktop/StandardStreams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/GfxDevice/opengl/OpenGLDevice.h"
#include "Runtime/Player/CommandLine.h"
#include "Runtime/Player/Screen/OpenGLScreen.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

GfxDeviceMode GetDeviceMode(const CommandLine& options)
{
    if (options.batchMode)
        return GfxDeviceMode::Batch;
    return options.forceOpenGL ? GfxDeviceMode::ForceOpenGL : GfxDeviceMode::Default;
}

} // namespace

bool CreateGraphicsDevice(const CommandLine& options)
{
    const GfxBackEnds backEnds = {.null = CreateNullGfxDevice, .openGL = CreateGfxDeviceGL};
    return InitializeGfxDevice({GetDeviceMode(options), options.forceD3D9Ref}, backEnds, [&](std::string_view message) {
        if (options.batchMode || !ShowErrorDialog("Error", message, std::nullopt))
            WriteToOriginalStderr(ConcatStrings(message, "\n"));
    });
}

std::unique_ptr<ScreenBackEnd> CreateScreenBackEnd()
{
    if (GetGfxDevice().GetRenderer() == RendererKind::OpenGL)
        return std::make_unique<OpenGLScreen>();
    return nullptr;
}

} // namespace Vorna
