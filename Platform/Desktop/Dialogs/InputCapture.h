#pragma once

#include "Platform/Desktop/Dialogs/ResolutionDialog.h"

// The pop-up that waits for the input to bind to a control. Both give nothing when the user closes it.

namespace Vorna {

/// Any key, Escape too, a mouse button, or a button of one of the numbered joysticks.
std::optional<KeyCode> CaptureKey(const std::string& control);

/// The axis that is first moved far enough from where it was. Escape cancels.
std::optional<JoystickAxisID> CaptureJoystickAxis(const std::string& control);

} // namespace Vorna
