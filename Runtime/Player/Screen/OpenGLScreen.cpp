#include "Runtime/Player/Screen/OpenGLScreen.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/FatalError.h"
#include "Platform/Desktop/GLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {
namespace {

constexpr int32_t kBytesPerPixel = 4;

} // namespace

int32_t OpenGLScreen::ChooseWindowSamples(PixelSize) const
{
    return GLContext::ChooseSampleCount(GetQualitySettings().GetCurrent().antiAliasing);
}

ScreenParams OpenGLScreen::SwitchMode(DesktopWindow& window, const ScreenMode& mode)
{
    PlaceWindow(window, mode);
    RenderTexture::ReleaseAll();
    const int32_t samples = 0;
    Texture::ReloadAllToGfxDevice();
    Shader::ClearAll();
    return {window.GetSize().width, window.GetSize().height, kBytesPerPixel, kBytesPerPixel, kBytesPerPixel, samples};
}

void OpenGLScreen::ReleaseWindow() {}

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
