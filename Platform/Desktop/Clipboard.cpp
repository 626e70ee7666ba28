/*
 * Sets and reads the desktop's clipboard through SDL, connecting first; without a desktop, setting
 * fails and reading gives an empty string.
 */
#include "Platform/Desktop/Clipboard.h"

#include "Platform/Desktop/Desktop.h"
#include "Runtime/Utilities/Owned.h"

#include <SDL.h>

namespace Vorna {

bool SetClipboardText(const std::string& text)
{
    return ConnectToDesktop() && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string GetClipboardText()
{
    const Owned<char, SDL_free> text(ConnectToDesktop() ? SDL_GetClipboardText() : nullptr);
    return text ? text.get() : "";
}

} // namespace Vorna
