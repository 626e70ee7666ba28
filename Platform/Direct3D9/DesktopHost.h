#pragma once

#include "Platform/Direct3D9/Direct3D9.h"

namespace Vorna {
class GLContext;
}

namespace Vorna::D3D9 {

/// Serves the library from the player's own connection to the desktop. The context is made when first asked for.
class DesktopHost final : public Host {
public:
    DesktopHost();
    ~DesktopHost() override;

    DisplayMode GetDisplayMode() override;
    std::vector<DisplayMode> ListDisplayModes() override;
    bool MakeContextCurrent(DesktopWindow* window, bool syncToVerticalBlank) override;
    void SwapBuffers() override;

private:
    std::unique_ptr<GLContext> m_Context;
};

} // namespace Vorna::D3D9
