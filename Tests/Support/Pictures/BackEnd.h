#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

#include <iosfwd>
#include <memory>
#include <span>

namespace Vorna {

class DesktopWindow;
class GfxDevice;

/// A device that really draws, and how it gets onto a window.
struct BackEnd {
    const char* name;
    RendererKind renderer;
    std::unique_ptr<GfxDevice> (*createDevice)();
    /// Called whenever the window has been given a size.
    bool (*attach)(DesktopWindow& window);
    /// Called before the window is destroyed.
    void (*detach)();
};

/// Every picture test runs on each of these.
std::span<const BackEnd> GetBackEnds();
const BackEnd& GetBackEnd(RendererKind renderer);

/// The name, which is how a test's parameter is shown.
void PrintTo(const BackEnd& backEnd, std::ostream* out);

} // namespace Vorna
