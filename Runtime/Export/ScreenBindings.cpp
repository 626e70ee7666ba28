/*
 * Publishes the display to scripts as the static class Screen. Each member runs against the
 * ScreenManager that GetScreenManager supplies, either directly on one of its methods or through
 * the two small adapters here, which reshape arguments and results. Reads come straight from the
 * manager, while changes of resolution or full-screen mode go in as requests to it.
 */
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/Export/Frame/Members.h"

namespace Vorna {
namespace {

std::vector<Resolution> GetResolutions(ScreenManager& screen)
{
    return screen.GetDisplayModes().GetResolutions();
}

void SetResolution(ScreenManager& screen, int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    // A script that leaves out preferredRefreshRate gets the 0 from the signature in BindScreen,
    // and that 0 is passed on as it is.
    screen.RequestResolution({{width, height}, fullScreen, refreshRate});
}

void BindScreen(ScriptApi& api)
{
    api.Record<Resolution>("Resolution")
        .Fields({
            {"width", &Resolution::width},
            {"height", &Resolution::height},
            {"refreshRate", &Resolution::refreshRate},
        });

    using Screen = Through<&GetScreenManager>;
    api.Class("static class Screen")
        .Members({
            Screen::Property<&ScreenManager::GetWidth>("width"),
            Screen::Property<&ScreenManager::GetHeight>("height"),
            Screen::Property<&ScreenManager::IsFullScreen, &ScreenManager::RequestFullScreen>("fullScreen"),
            Screen::Property<&GetResolutions>("resolutions"),
            Screen::Property<&ScreenManager::GetCurrentResolution>("currentResolution"),
            Screen::Method<&SetResolution>("SetResolution(width, height, fullScreen, preferredRefreshRate = 0)"),

            Screen::Property<&ScreenManager::GetShowCursor, &ScreenManager::ShowCursor>("showCursor"),
            Screen::Property<&ScreenManager::IsCursorLocked, &ScreenManager::SetCursorLock>("lockCursor"),
        });
}

const BindingGroup kGroup(BindScreen);

} // namespace
} // namespace Vorna
