#pragma once

#include <string>

namespace Vorna {

/// Takes UTF-8. The text is on offer for as long as the player runs and takes its events.
bool SetClipboardText(const std::string& text);

/// Empty when the clipboard holds no text.
std::string GetClipboardText();

} // namespace Vorna
