/*
 * Lists the back ends that picture tests run on, each as a row of plain functions that create the
 * device, attach it to a window and detach it. The rows live as long as the program, so the spans
 * and references handed out stay valid.
 */
#include "Tests/Support/Pictures/BackEnd.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/d3d/Direct3D9Device.h"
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
    {"Direct3D", RendererKind::Direct3D9,
     [] { return CreateGfxDeviceD3D9({FindBuiltFile(VORNA_DIRECT3D, VORNA_BUILD_FOLDER)}); },
     [](DesktopWindow& window) { return InitializeOrResetD3D9Device({&window, window.GetSize()}).has_value(); }, [] {}},
};

} // namespace

std::span<const BackEnd> GetBackEnds()
{
    return kBackEnds;
}

// The renderer must be one of those in the table, as the result of the search is dereferenced
// unchecked.
const BackEnd& GetBackEnd(RendererKind renderer)
{
    return *std::ranges::find(kBackEnds, renderer, &BackEnd::renderer);
}

void PrintTo(const BackEnd& backEnd, std::ostream* out)
{
    *out << backEnd.name;
}

} // namespace Vorna
