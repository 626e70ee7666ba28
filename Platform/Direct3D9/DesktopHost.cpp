/*
 * Answers the library's questions about the desktop by converting the player's display modes and
 * passing OpenGL calls on to one shared context. That context must have been made current before
 * buffers are swapped.
 */
#include "Platform/Direct3D9/DesktopHost.h"

#include "Platform/Desktop/Display.h"
#include "Platform/Desktop/GLContext.h"

namespace Vorna::D3D9 {
namespace {

Format GetDisplayFormat(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 15: return Format::X1R5G5B5;
    case 16: return Format::R5G6B5;
    // Depths of 24 and 32 bits both end up here, as does any unexpected one.
    default: return Format::X8R8G8B8;
    }
}

DisplayMode Convert(const Vorna::DisplayMode& mode)
{
    return {uint32_t(mode.size.width), uint32_t(mode.size.height), uint32_t(mode.refreshRate),
            GetDisplayFormat(mode.bitsPerPixel)};
}

} // namespace

DesktopHost::DesktopHost() = default;
DesktopHost::~DesktopHost() = default;

DisplayMode DesktopHost::GetDisplayMode()
{
    return Convert(GetDesktopMode());
}

std::vector<DisplayMode> DesktopHost::ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    for (const Vorna::DisplayMode& mode : Vorna::ListDisplayModes())
        modes.push_back(Convert(mode));
    return modes;
}

bool DesktopHost::MakeContextCurrent(DesktopWindow* window, bool syncToVerticalBlank)
{
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!m_Context)
        m_Context = GLContext::CreateMaster();
    return m_Context && m_Context->MakeCurrentOn(window, syncToVerticalBlank);
}

void DesktopHost::SwapBuffers()
{
    m_Context->SwapBuffers();
}

} // namespace Vorna::D3D9
