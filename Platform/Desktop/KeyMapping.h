#pragma once

#include "Platform/Desktop/KeyCode.h"

// The game's window and the dialogs hear of keys in different terms, and must agree on their codes. A key that types a
// letter or punctuation goes by what it types in the user's layout; where that has no code, as in a Cyrillic layout, it
// goes by its place on a US keyboard. A key without a code gives `KeyCode::None`.

namespace Vorna {

KeyCode KeyFromSdl(int32_t symbol, int32_t scanCode);
KeyCode KeyFromX11(uint32_t symbol, uint32_t hardwareCode);

/// From the buttons counted left, middle, right, back, starting at 1.
KeyCode KeyFromMouseButton(int32_t button);

} // namespace Vorna
