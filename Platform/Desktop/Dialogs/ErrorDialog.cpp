/*
 * Builds an error window, shows it and blocks until it is closed. ShowErrorDialog starts the
 * toolkit first and then makes the widgets while the window is the current group, which is why
 * AddMessage and AddDetails need no reference to it. The window's height depends on whether there
 * are details.
 */
#include "Platform/Desktop/Dialogs/ErrorDialog.h"

#include "Platform/Desktop/Dialogs/Toolkit.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Display.H>

namespace Vorna {
namespace {

constexpr int kWidth = 520;
constexpr int kSignSize = 40;
constexpr int kMessageHeight = 76;
constexpr int kDetailsHeight = 150;

// Widgets belong to the window in which they are made.

void AddMessage(std::string_view message)
{
    auto* sign = new Fl_Box(FL_OFLAT_BOX, kDialogMargin, kDialogMargin + (kMessageHeight - kSignSize) / 2, kSignSize,
                            kSignSize, "!");
    sign->color(fl_rgb_color(204, 44, 44));
    sign->labelcolor(FL_WHITE);
    sign->labelfont(FL_HELVETICA_BOLD);
    sign->labelsize(26);

    constexpr int kLeft = 2 * kDialogMargin + kSignSize;
    auto* text = new Fl_Box(kLeft, kDialogMargin, kWidth - kLeft - kDialogMargin, kMessageHeight);
    // The label is copied because the string from ToLabel is gone after this statement.
    text->copy_label(ToLabel(message).c_str());
    text->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
}

void AddDetails(int top, Fl_Text_Buffer& buffer, std::string details)
{
    // The text display breaks lines at '\n' alone, so "a\r\nb" is stored as "a\nb".
    std::erase(details, '\r');
    buffer.text(details.c_str());

    auto* box = new Fl_Text_Display(kDialogMargin, top, kWidth - 2 * kDialogMargin, kDetailsHeight, "Details:");
    box->align(FL_ALIGN_TOP_LEFT);
    box->buffer(buffer);
    box->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
}

} // namespace

bool ShowErrorDialog(const char* title, std::string_view message, std::optional<std::string_view> details)
{
    if (!StartToolkit())
        return false;

    constexpr int kDetailsTop = kDialogMargin + kMessageHeight + kControlHeight;
    // With details the button's top is 12 + 114 + 150 = 276, without them 12 + 12 + 76 = 100.
    const int buttonTop = kDialogMargin + (details ? kDetailsTop + kDetailsHeight : kDialogMargin + kMessageHeight);

    // Made before the window and so destroyed after it, because the text display refers to the
    // buffer until the window deletes its widgets.
    Fl_Text_Buffer detailsBuffer;
    Fl_Double_Window dialog(kWidth, buttonTop + kControlHeight + kDialogMargin, title);
    auto* ok =
        new Fl_Return_Button(kWidth - kDialogMargin - kButtonWidth, buttonTop, kButtonWidth, kControlHeight, "OK");
    ok->callback([](Fl_Widget* button) { button->window()->hide(); });
    AddMessage(message);
    if (details)
        AddDetails(kDetailsTop, detailsBuffer, std::string(*details));
    dialog.end();

    RunDialog(dialog);
    return true;
}

} // namespace Vorna
