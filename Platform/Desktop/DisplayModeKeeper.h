#pragma once

// The display server does not undo a change of mode when the program that made it dies, so a companion process does.

namespace Vorna {

/// Notes the monitors' present modes, unless some are noted already. They come back when the player ends, in any way.
void KeepDisplayMode();

/// Brings the noted modes back now, and forgets them. Usable in a signal handler.
void RestoreKeptDisplayMode();

} // namespace Vorna
