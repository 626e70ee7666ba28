#include "Platform/Desktop/GLContext.h"

#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/NativeWindow.h"
#include "Platform/System/SystemInfo.h"

#include "Platform/Desktop/X11.h"

#include <array>
#include <cstdlib>
#include <epoxy/glx.h>
#include <span>

namespace Vorna {
namespace {

using SdlContext = Owned<void, SDL_GL_DeleteContext>;

constexpr PixelSize kMasterWindowSize = {32, 32};

/// The driver's settings that the player asks for while its first context is made. Mesa reads them once for a
/// display, when OpenGL is first used on it, and the later contexts on that display keep them.
struct DriverSetting {
    const char* name;
    const char* value;
};

constexpr DriverSetting kDriverSettings[] = {
    // Each context gets a thread of its own that carries out its calls, so that the driver's work on a draw (checking
    // state, running the vertex stage, setting up and binning triangles) overlaps the frame's own work rather than
    // following it. The calls and their results are the same, in the same order: a call that returns a value waits
    // for those before it.
    {"mesa_glthread", "true"},
    // Else the driver says in the log that a setting came from the environment.
    {"MESA_DEBUG", "silent"},
};

/// Sets the driver's settings that the user has not set, and leaves the environment as it was found once the first
/// context is made, for scripts and child processes to see.
class ScopedDriverSettings {
public:
    ScopedDriverSettings()
    {
        for (size_t index = 0; index < std::size(kDriverSettings); ++index) {
            m_IsOurs[index] = std::getenv(kDriverSettings[index].name) == nullptr;
            if (m_IsOurs[index])
                setenv(kDriverSettings[index].name, kDriverSettings[index].value, 0);
        }
    }
    ~ScopedDriverSettings()
    {
        for (size_t index = 0; index < std::size(kDriverSettings); ++index) {
            if (m_IsOurs[index])
                unsetenv(kDriverSettings[index].name);
        }
    }
    ScopedDriverSettings(const ScopedDriverSettings&) = delete;
    ScopedDriverSettings& operator=(const ScopedDriverSettings&) = delete;

private:
    std::array<bool, std::size(kDriverSettings)> m_IsOurs{};
};

/// The sample count of each format that suits a game's window, best format first.
std::vector<int32_t> ListSampleCounts(Display* display)
{
    // clang-format off
    constexpr int kWindowFormat[] = {
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_X_RENDERABLE, True, GLX_DOUBLEBUFFER, True,
        GLX_RED_SIZE, kChannelBits, GLX_GREEN_SIZE, kChannelBits, GLX_BLUE_SIZE, kChannelBits,
        GLX_ALPHA_SIZE, kChannelBits, GLX_DEPTH_SIZE, kDepthBits, GLX_STENCIL_SIZE, kStencilBits, None};
    // clang-format on
    int count = 0;
    const Owned<GLXFBConfig, XFree> formats(glXChooseFBConfig(display, DefaultScreen(display), kWindowFormat, &count));

    std::vector<int32_t> sampleCounts;
    for (const GLXFBConfig format : std::span(formats.get(), count))
        glXGetFBConfigAttrib(display, format, GLX_SAMPLES, &sampleCounts.emplace_back());
    return sampleCounts;
}

SdlContext CreateContext(SDL_Window* window, bool shareWithCurrent)
{
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWithCurrent);
    return SdlContext(SDL_GL_CreateContext(window));
}

bool HasGLXExtension(const char* name)
{
    Display* display = glXGetCurrentDisplay();
    return display && epoxy_has_glx_extension(display, DefaultScreen(display), name);
}

/// 0 when the driver does not tell.
uint32_t AskDriverForVideoMemoryMB()
{
    if (unsigned megabytes = 0; HasGLXExtension("GLX_MESA_query_renderer") &&
                                glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
        return megabytes;

    GLint kilobytes[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, kilobytes);
    else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kilobytes);
    return kilobytes[0] / 1024;
}

} // namespace

struct GLContext::Native {
    SDL_Window* window;
    SdlWindow hiddenWindow; ///< Only the master owns its window.
    SdlContext context;
};

GLContext::GLContext(std::unique_ptr<Native> native) : m_Native(std::move(native)) {}

GLContext::~GLContext() = default;

std::unique_ptr<GLContext> GLContext::CreateMaster()
{
    const ScopedDriverSettings driverSettings;
    SdlWindow window = CreateHiddenWindow({"VornaHiddenWindow", 0}, "VornaMasterCtxClass", kMasterWindowSize);
    if (!window) {
        AddErrorDetail("GLContext: failed to create offscreen window: %s", SDL_GetError());
        return nullptr;
    }
    SdlContext context = CreateContext(window.get(), false);
    if (!context) {
        AddErrorDetail("GLContext: failed to create offsceen context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* target = window.get();
    auto native = std::make_unique<Native>(Native{target, std::move(window), std::move(context)});
    return std::unique_ptr<GLContext>(new GLContext(std::move(native)));
}

std::unique_ptr<GLContext> GLContext::Create(DesktopWindow& window, GLContext* master, bool syncToVerticalBlank)
{
    SDL_Window* target = window.m_Native->window.get();
    const auto windowId = static_cast<uint32_t>(GetXWindow(target).id);
    if (master && !master->MakeCurrent()) {
        AddErrorDetail("GLContext: failed to share context %x: %s", windowId, SDL_GetError());
        return nullptr;
    }
    SdlContext context = CreateContext(target, master != nullptr);
    if (!context) {
        AddErrorDetail("GLContext: failed to create context for %x: %s", windowId, SDL_GetError());
        return nullptr;
    }
    auto native = std::make_unique<Native>(Native{target, nullptr, std::move(context)});
    std::unique_ptr<GLContext> created(new GLContext(std::move(native)));

    // Fails where the driver has no swap control, which is no error.
    SDL_GL_SetSwapInterval(syncToVerticalBlank ? 1 : 0);
    glGetIntegerv(GL_SAMPLES, &created->m_SampleCount);
    if (created->m_SampleCount > 0)
        glEnable(GL_MULTISAMPLE);
    return created;
}

int32_t GLContext::ChooseSampleCount(int32_t desired)
{
    if (desired <= 0)
        return 0;
    const XConnection connection = OpenXConnection();
    if (!connection)
        return 0;
    const std::vector<int32_t> offered = ListSampleCounts(connection.get());
    const auto closest =
        std::ranges::min_element(offered, {}, [&](int32_t count) { return std::abs(desired - count); });
    return closest != offered.end() ? *closest : 0;
}

bool GLContext::MakeCurrent()
{
    return SDL_GL_MakeCurrent(m_Native->window, m_Native->context.get()) == 0;
}

bool GLContext::MakeCurrentOn(DesktopWindow* window, bool syncToVerticalBlank)
{
    m_Native->window = window ? window->m_Native->window.get() : m_Native->hiddenWindow.get();
    if (!MakeCurrent())
        return false;
    SDL_GL_SetSwapInterval(syncToVerticalBlank ? 1 : 0);
    return true;
}

void GLContext::MakeNoneCurrent()
{
    SDL_GL_MakeCurrent(nullptr, nullptr);
}

std::string GLContext::GetLastErrorText()
{
    return SDL_GetError();
}

GLWindowSystem GLContext::QueryWindowSystem()
{
    constexpr int kVersionWithFormatChoice = 13;
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return {};
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    return {.extensions = extensions ? extensions : "",
            .hasPixelFormatChoice = epoxy_glx_version(display, DefaultScreen(display)) >= kVersionWithFormatChoice,
            .hasMultiSample = HasGLXExtension("GLX_ARB_multisample"),
            .hasSwapControl = HasGLXExtension("GLX_EXT_swap_control") || HasGLXExtension("GLX_MESA_swap_control")};
}

int32_t GLContext::QueryVideoMemoryMB()
{
    constexpr uint32_t kMostMB = 2047;
    const uint32_t reported = AskDriverForVideoMemoryMB();
    return static_cast<int32_t>(std::min<uint32_t>(reported != 0 ? reported : GetVideoMemoryMB(), kMostMB));
}

void GLContext::SwapBuffers()
{
    SDL_GL_SwapWindow(m_Native->window);
}

} // namespace Vorna
