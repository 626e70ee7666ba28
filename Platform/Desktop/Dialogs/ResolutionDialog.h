#pragma once

#include "Platform/Desktop/Display.h"
#include "Platform/Desktop/KeyCode.h"

#include <functional>
#include <string>

// The dialog in which the user chooses resolution, quality and controls before the game starts. It stores nothing.

namespace Vorna {

struct GraphicsChoice {
    int32_t resolution = -1; ///< An index into the offered resolutions, or -1.
    int32_t quality = -1;    ///< An index into the quality names, or -1.
    bool windowed = false;
};

/// A row of the "Input" page: one direction of one input axis.
struct InputRow {
    std::string control;
    std::string primary;
    std::string secondary;
    bool isJoystickAxis = false; ///< Such a row has no secondary binding.
};

enum class BindingColumn { Primary, Secondary };

struct JoystickAxisID {
    int32_t joystick = 0; ///< Its number, from 1.
    int32_t axis = 0;
};

struct ResolutionDialogContent {
    std::string productName;
    std::string bannerPath; ///< A BMP file, which may be missing.
    std::vector<PixelSize> resolutions;
    std::vector<std::string> qualityNames; ///< From the lowest level up.
    GraphicsChoice initialChoice;

    /// Asked at the start, and again after every change of a binding.
    std::function<std::vector<InputRow>()> listInputRows;
    /// Called as soon as the user has chosen, whichever way the dialog is left later.
    std::function<void(size_t row, BindingColumn column, KeyCode key)> bindKey;
    std::function<void(size_t row, JoystickAxisID axis)> bindJoystickAxis;
};

struct ResolutionDialogResult {
    enum class Outcome { Play, Quit, NoDisplay } outcome;
    GraphicsChoice choice; ///< Counts only with `Play`.
};

/// Waits for the user. While it captures a binding it empties the event queue, so `CatchTerminationSignals` comes
/// later.
ResolutionDialogResult RunResolutionDialog(const ResolutionDialogContent& content);

/// Whether Shift, Ctrl or Alt is down at this moment.
bool IsModifierKeyHeld();

} // namespace Vorna
