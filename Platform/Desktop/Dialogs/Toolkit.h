#pragma once

// What the dialogs share. For this folder's sources only.

#include <string>
#include <string_view>

class Fl_Window;

namespace Vorna {

inline constexpr int kDialogMargin = 12;
inline constexpr int kControlHeight = 26;
inline constexpr int kButtonWidth = 88;

/// To be called before any widget is made. False when there is no display.
bool StartToolkit();

/// In the middle of the monitor that has the cursor.
void ShowCentred(Fl_Window& dialog);
/// Shows the dialog until something hides it.
void RunDialog(Fl_Window& dialog);

/// The label that shows a text as it stands; the toolkit would take '@' for the start of a symbol's name.
std::string ToLabel(std::string_view text);

} // namespace Vorna
