/*
 * Changes the screen mode by placing the window, giving it a new graphics context and then
 * rebuilding what the device holds. Placement falls back from full screen to a window of the
 * closest mode's size, while failure to make the context is fatal.
 */
#include "Runtime/Player/Screen/OpenGLScreen.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/FatalError.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsContexts.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {
namespace {

constexpr int32_t kBytesPerPixel = 4;

/// Gives the samples per pixel.
int32_t ReplaceContext(DesktopWindow& window, const ScreenMode& mode)
{
    // Tests for the presence of a result and not its value, so a count of zero samples is still
    // success.
    if (const auto samples = CreateWindowGraphicsContext(window, GetQualitySettings().GetCurrent().syncToVBL))
        return *samples;
    const auto windowHandle = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&window));
    AddErrorDetail("Screen: could not setup GL for resolution (%ix%i fs=%i hz=%i window=%i)", mode.size.width,
                   mode.size.height, mode.fullScreen, mode.refreshRate, windowHandle);
    ShowFatalError("Couldn't setup OpenGL for the requested monitor resolution");
}

} // namespace

int32_t OpenGLScreen::ChooseWindowSamples(PixelSize size) const
{
    return ChooseWindowSampleCount(size, GetQualitySettings().GetCurrent().antiAliasing);
}

ScreenParams OpenGLScreen::SwitchMode(DesktopWindow& window, const ScreenMode& mode)
{
    // The context is made for the window, so placement comes first. Render textures go before the
    // context is replaced, and textures are reloaded once the new one exists.
    PlaceWindow(window, mode);
    RenderTexture::ReleaseAll();
    const int32_t samples = ReplaceContext(window, mode);
    Texture::ReloadAllToGfxDevice();
    Shader::ClearAll();
    // The size is read back from the window, since fitting or a fallback can change what was asked
    // for.
    return {window.GetSize().width, window.GetSize().height, kBytesPerPixel, kBytesPerPixel, kBytesPerPixel, samples};
}

void OpenGLScreen::ReleaseWindow()
{
    RevertToMasterGraphicsContext();
}

void OpenGLScreen::PlaceWindow(DesktopWindow& window, const ScreenMode& mode)
{
    const DisplayModes& modes = GetScreenManager().GetDisplayModes();
    if (!mode.fullScreen || GetGraphicsCaps().noFullscreen)
        return window.PlaceWindowed(modes.FitWindow(mode.size));

    const auto enter = [&](const Resolution& next) { return window.PlaceFullScreen(next.GetSize(), next.refreshRate); };
    if (TryFullScreenModes(mode, enter))
        return;

    const std::optional<size_t> closest = modes.FindClosestModeIndex(mode.size, true);
    if (!closest)
        FailToSwitch(mode);
    window.PlaceWindowed(modes.FitWindow(modes.GetResolutions()[*closest].GetSize()));
}

} // namespace Vorna
