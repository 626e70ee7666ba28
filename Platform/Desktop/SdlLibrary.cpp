/*
 * Defines the SDL functions that the player calls, as thin forwarders that share the one library
 * object `gSdl`. A caller includes `SDL.h` and calls as usual; the call lands in the definition
 * here, which passes its arguments to the function of the same name in the library and gives back
 * its result. `SDL_WasInit` is written by hand, since it has an answer of its own while the
 * library is not loaded. `gSdl` is initialised at compile time, so its constructor does not depend
 * on the order in which static objects of other sources are set up.
 */
#include "Platform/System/SharedLibrary.h"

#include <SDL.h>
#include <SDL_syswm.h>

// SDL, loaded by the first call into it rather than with the player. It brings some thirty libraries of its own (the
// sound servers, Wayland, D-Bus and the codecs of their sound files), and a game in batch mode never opens a window,
// reads a joystick or pumps events, so their loading was a large share of its start and of its memory. Each function
// that the player calls is defined here under SDL's own name and hands the call on to the loaded library; the player
// is not linked to SDL at all.

namespace Vorna {
namespace {

/// SDL 2's interface.
constinit RequiredLibrary gSdl{"libSDL2-2.0.so.0"};

} // namespace
} // namespace Vorna

// Each entry names the library, the result type, the function, its parameters and then the same
// parameters as arguments, in the same order. The types must agree with the declaration in
// `SDL.h`, or the definition conflicts with it. The entries stand outside the namespace because
// they define SDL's global C names, and are sorted by name with capitals before small letters,
// which puts `SDL_free` last. Some serve others: `SDL_LoadBMP` is a macro over `SDL_LoadBMP_RW`
// and `SDL_RWFromFile`, and the text from `SDL_GetClipboardText` must go back through `SDL_free`
// to the library that allocated it.
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
                         (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
                         (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                         (pixels, width, height, depth, pitch, format))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Window*, SDL_CreateWindow,
                         (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
                         (window, context))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, char*, SDL_GetClipboardText, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_DisplayMode*, SDL_GetClosestDisplayMode,
                         (int displayIndex, const SDL_DisplayMode* mode, SDL_DisplayMode* closest),
                         (displayIndex, mode, closest))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode),
                         (displayIndex, mode))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect),
                         (displayIndex, rect))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetDisplayMode, (int displayIndex, int modeIndex, SDL_DisplayMode* mode),
                         (displayIndex, modeIndex, mode))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, const char*, SDL_GetError, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Keymod, SDL_GetModState, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Window*, SDL_GetMouseFocus, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetNumDisplayModes, (int displayIndex), (displayIndex))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetNumVideoDisplays, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_GetWindowBordersSize,
                         (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                         (window, top, left, bottom, right))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
                         (window, info))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickAttachVirtual,
                         (SDL_JoystickType type, int naxes, int nbuttons, int nhats), (type, naxes, nbuttons, nhats))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, Sint16, SDL_JoystickGetAxis, (SDL_Joystick * joystick, int axis),
                         (joystick, axis))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, Uint8, SDL_JoystickGetButton, (SDL_Joystick * joystick, int button),
                         (joystick, button))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, Uint8, SDL_JoystickGetHat, (SDL_Joystick * joystick, int hat), (joystick, hat))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, const char*, SDL_JoystickName, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickNumAxes, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickNumButtons, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickNumHats, (SDL_Joystick * joystick), (joystick))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Joystick*, SDL_JoystickOpen, (int device_index), (device_index))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickSetVirtualAxis,
                         (SDL_Joystick * joystick, int axis, Sint16 value), (joystick, axis, value))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickSetVirtualButton,
                         (SDL_Joystick * joystick, int button, Uint8 value), (joystick, button, value))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_JoystickSetVirtualHat, (SDL_Joystick * joystick, int hat, Uint8 value),
                         (joystick, hat, value))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_Surface*, SDL_LoadBMP_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_LockJoysticks, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_NumJoysticks, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_PeepEvents,
                         (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                         (events, numevents, action, minType, maxType))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_PumpEvents, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_RaiseWindow, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_RestoreWindow, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_SetClipboardText, (const char* text), (text))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, SDL_bool, SDL_SetHintWithPriority,
                         (const char* name, const char* value, SDL_HintPriority priority), (name, value, priority))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_SetWindowDisplayMode, (SDL_Window * window, const SDL_DisplayMode* mode),
                         (window, mode))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags),
                         (window, flags))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_SetWindowInputFocus, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, int, SDL_ShowCursor, (int toggle), (toggle))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_ShowWindow, (SDL_Window * window), (window))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_UnionRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result),
                         (A, B, result))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_UnlockJoysticks, (), ())
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))
VORNA_FORWARD_TO_LIBRARY(Vorna::gSdl, void, SDL_free, (void* mem), (mem))

#undef VORNA_SDL_FORWARD

/// Nothing was started before SDL was loaded, so asking does not load it.
extern "C" Uint32 SDLCALL SDL_WasInit(Uint32 flags)
{
    // This has to come before the lookup below, which needs the library. Zero is also SDL's own
    // answer when none of the subsystems asked for has been started, so callers need not tell the
    // two cases apart. The answer is not kept: once another call has loaded SDL, the next query
    // goes through to it.
    if (!Vorna::gSdl.IsLoaded())
        return 0;
    // Looked up once, on the first query after loading, and kept for later ones; the
    // initialisation of a local static is also guarded against several threads arriving together.
    // The name is given as a string because `SDL_WasInit` in this scope is the function being
    // defined, and calling it directly would recurse. Taking the type from the declaration keeps
    // the pointer in step with `SDL.h`.
    static decltype(SDL_WasInit)* const function = Vorna::gSdl.FindFunction<decltype(SDL_WasInit)>("SDL_WasInit");
    // The result is a mask of those subsystems in `flags` that are running: asked for video and
    // joystick with only video started, it has the video bit alone. Flags of 0 ask about all
    // subsystems.
    return function(flags);
}
