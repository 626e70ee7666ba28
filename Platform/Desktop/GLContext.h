#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vorna {

class DesktopWindow;

/// What the window system adds to OpenGL.
struct GLWindowSystem {
    std::string extensions;
    bool hasPixelFormatChoice = false;
    bool hasMultiSample = false;
    bool hasSwapControl = false;
};

/// An OpenGL context of the compatibility profile, with the window that it draws into: double-buffered, 8 bits to a
/// channel, 24 of depth. OpenGL's entry points come from libepoxy, which finds each on its first call.
class GLContext {
public:
    /// A context on a hidden window, to own the objects that outlast every other context. It is made current.
    /// Null on failure, with an error detail.
    static std::unique_ptr<GLContext> CreateMaster();
    /// A context that shares its objects with `master`, if given. It is made current, with multisampling enabled when
    /// the window has samples. Null on failure, with an error detail.
    static std::unique_ptr<GLContext> Create(DesktopWindow& window, GLContext* master, bool syncToVerticalBlank);
    /// If this context is current, none is afterwards.
    ~GLContext();

    /// Of the samples per pixel that the display offers, the count closest to the desired one.
    static int32_t ChooseSampleCount(int32_t desired);
    int32_t GetSampleCount() const { return m_SampleCount; }

    /// On failure `GetLastErrorText` says why.
    bool MakeCurrent();
    /// For the master: makes it current on a window without samples or, given null, on its hidden window again.
    bool MakeCurrentOn(DesktopWindow* window, bool syncToVerticalBlank);
    static void MakeNoneCurrent();
    static std::string GetLastErrorText();

    /// Of the current context.
    static GLWindowSystem QueryWindowSystem();
    /// What the current context's driver reports, or else the kernel's; at most 2047, since a software driver reports
    /// all of the machine's memory.
    static int32_t QueryVideoMemoryMB();

    /// Shows what was drawn. The context must be current.
    void SwapBuffers();

private:
    struct Native;
    explicit GLContext(std::unique_ptr<Native> native);

    std::unique_ptr<Native> m_Native;
    int32_t m_SampleCount = 0;
};

} // namespace Vorna
