#pragma once

#include "Runtime/GuiState/IDList.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

namespace Vorna {

/// What the native GUI keeps between the managed GUI's calls. The managed GUI sets the colours, the enabled flag and
/// the clip rectangle before each use; nothing resets them between frames. Main thread only.
struct GUIState {
    int32_t nextControlID = 1;    ///< Behind every `IDList`.
    IDList windowIDs;             ///< Of the in-game windows.
    uint32_t windowIDsHandle = 0; ///< The script runtime's handle of the managed list around `windowIDs`, or 0.

    ColorRGBA color = ColorRGBA::kWhite;
    ColorRGBA backgroundColor = ColorRGBA::kWhite;
    ColorRGBA contentColor = ColorRGBA::kWhite;
    bool enabled = true;
    Rectf clipRect{0, 0, 0, 0};
    int32_t defaultFontID = 0; ///< A `Font`, 0 until set.
};

namespace Detail {
extern constinit GUIState gGUIState;
}

inline GUIState& GetGUIState()
{
    return Detail::gGUIState;
}

} // namespace Vorna
