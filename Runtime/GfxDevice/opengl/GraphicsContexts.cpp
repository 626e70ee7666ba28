/*
 * Owns the master and window contexts and moves the device from one to the other. A switch first
 * unbinds the device's textures, programs and buffers in the context being left, then makes the
 * other one current, then invalidates the device's cached state, which described the old context.
 * A window context is created only after its predecessor is gone, and destroyed only when another
 * context, or none, is current.
 */
#include "Runtime/GfxDevice/opengl/GraphicsContexts.h"

#include "Platform/Desktop/GLContext.h"
#include "Runtime/GfxDevice/AntialiasingFit.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <epoxy/gl.h>

namespace Vorna {

namespace {

struct Contexts {
    // The window's context takes precedence, so the master is current only while no window has
    // one.
    GLContext* GetCurrent() const { return window ? window.get() : master.get(); }

    std::unique_ptr<GLContext> master;
    std::unique_ptr<GLContext> window;
};

/// Left alone at exit, like the device.
Contexts& GetContexts()
{
    static auto& contexts = *new Contexts;
    return contexts;
}

/// So that the context being left keeps no object alive that is deleted later.
void ReleaseDeviceBindings()
{
    // The contexts can be switched while there is no device, and then there are neither bindings
    // to release nor capabilities to read.
    if (!IsGfxDevice())
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int32_t unit = 0; unit < caps.maxTexUnits; ++unit)
        GetGfxDevice().DisableTextureUnit(unit);
    GetGfxDevice().SetGpuPrograms(nullptr, nullptr);
    if (caps.hasVBO) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void MakeCurrentAndInvalidate(GLContext& context)
{
    // A failure is logged and not passed on. The device's state is invalidated even so, since what
    // is bound is no longer certain.
    if (!context.MakeCurrent()) {
        // Shortened to 32 bits; it only tells contexts apart in the log.
        const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&context));
        PrintToConsole("GLContext: failed to activate %x: %s\n", handle, GLContext::GetLastErrorText().c_str());
    }
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
}

// The release must come first: it acts on whichever context is current, and that has to be the one
// being left.
void ActivateGraphicsContext(GLContext& context)
{
    ReleaseDeviceBindings();
    MakeCurrentAndInvalidate(context);
}

} // namespace

int32_t ChooseWindowSampleCount(PixelSize size, int32_t antiAliasing)
{
    constexpr int32_t kBytesPerPixel = 4;
    const ScreenParams screen{size.width, size.height, kBytesPerPixel, kBytesPerPixel, kBytesPerPixel, antiAliasing};
    // Video memory limits the wanted count first; the display then picks from what remains.
    return GLContext::ChooseSampleCount(FitAntialiasingToVideoMemory(screen, GetGraphicsCaps()));
}

std::optional<int32_t> CreateWindowGraphicsContext(DesktopWindow& window, bool syncToVerticalBlank)
{
    Contexts& contexts = GetContexts();
    if (!contexts.master) {
        LogMessage("!ctx.IsValid()", LogMode::FatalError);
        return std::nullopt;
    }
    RevertToMasterGraphicsContext();

    // The master is current here, whether or not there was a window context to leave. Its bindings
    // are released before the new context is created.
    ReleaseDeviceBindings();
    // With noFullscreenToggle the window's context shares no objects with the master.
    GLContext* shareWith = GetGraphicsCaps().noFullscreenToggle ? nullptr : contexts.master.get();
    contexts.window = GLContext::Create(window, shareWith, syncToVerticalBlank);
    // If creation failed, GetCurrent gives the master, so the device still ends up with a working
    // context and invalidated state.
    MakeCurrentAndInvalidate(*contexts.GetCurrent());
    return contexts.window ? std::optional(contexts.window->GetSampleCount()) : std::nullopt;
}

void RevertToMasterGraphicsContext()
{
    Contexts& contexts = GetContexts();
    if (!contexts.window)
        return;
    // Waits until the commands given to the window's context are done, before that context is left
    // and destroyed.
    glFinish();
    ActivateGraphicsContext(*contexts.master);
    contexts.window.reset();
}

bool CreateMasterGraphicsContext()
{
    GetContexts().master = GLContext::CreateMaster();
    return GetContexts().master != nullptr;
}

void DestroyMasterGraphicsContext()
{
    // No context may be current while it is destroyed. The window's goes before the master it may
    // share objects with.
    GLContext::MakeNoneCurrent();
    GetContexts().window.reset();
    GetContexts().master.reset();
}

void ReactivateCurrentGraphicsContext()
{
    if (GLContext* current = GetContexts().GetCurrent())
        ActivateGraphicsContext(*current);
}

void SwapGraphicsContextBuffers()
{
    if (GLContext* current = GetContexts().GetCurrent())
        current->SwapBuffers();
}

} // namespace Vorna
