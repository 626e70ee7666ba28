#pragma once

#include "Platform/Desktop/KeyCode.h"

#include <string_view>

// The names under which bindings are stored and shown: "left ctrl", "mouse 0", "joystick 2 button 5". Any thread.

namespace Vorna {

/// Empty for a code without a name. The text lives as long as the process.
std::string_view KeyToString(KeyCode key);

/// Exact and case-sensitive. `KeyCode::None` for an unknown name.
KeyCode StringToKey(std::string_view name);

} // namespace Vorna
