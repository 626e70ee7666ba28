#include "Tests/Support/Pictures/BackEnd.h"

#include "Runtime/GfxDevice/opengl/GraphicsContexts.h"
#include "Runtime/GfxDevice/opengl/OpenGLDevice.h"

#include <algorithm>
#include <ostream>

namespace Vorna {

namespace {

constexpr BackEnd kBackEnds[] = {
    {"OpenGL", RendererKind::OpenGL, CreateGfxDeviceGL,
     [](DesktopWindow& window) { return CreateWindowGraphicsContext(window, false).has_value(); },
     RevertToMasterGraphicsContext},
};

} // namespace

std::span<const BackEnd> GetBackEnds()
{
    return kBackEnds;
}

const BackEnd& GetBackEnd(RendererKind renderer)
{
    return *std::ranges::find(kBackEnds, renderer, &BackEnd::renderer);
}

void PrintTo(const BackEnd& backEnd, std::ostream* out)
{
    *out << backEnd.name;
}

} // namespace Vorna
