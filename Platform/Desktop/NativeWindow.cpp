#include "Platform/Desktop/NativeWindow.h"

#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/X11.h"

namespace Vorna {
namespace {

void RequestPixelFormat(int32_t samples)
{
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
        SDL_GL_SetAttribute(channel, kChannelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    // Nothing uses the stencil, but it pins depth to 24 bits. Left free, Mesa picks 32, where a unit of polygon offset
    // is lost in rounding.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, kStencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

} // namespace

SdlWindow CreateHiddenWindow(const WindowDescription& description, const char* windowClass, PixelSize size)
{
    if (!ConnectToDesktop())
        return nullptr;

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (description.openGLSamples) {
        flags |= SDL_WINDOW_OPENGL;
        RequestPixelFormat(*description.openGLSamples);
    }
    SdlWindow window(SDL_CreateWindow(description.title.c_str(), 0, 0, size.width, size.height, flags));
    if (window)
        SetWindowClass(GetXWindow(window.get()), windowClass);
    return window;
}

// SDL reads the connection itself; it is watched only so that waiting ends.
DesktopWindow::Native::Native(SdlWindow created)
    : window(std::move(created)), connection(ConnectionNumber(GetXWindow(window.get()).display), nullptr)
{
}

} // namespace Vorna
