/*
 * Defines the one `GUIState` instance, constant-initialised and so ready before any dynamic
 * initialiser runs.
 */
#include "Runtime/GuiState/GUIState.h"

namespace Vorna {

constinit GUIState Detail::gGUIState;

} // namespace Vorna
