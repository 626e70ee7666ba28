/*
 * Starts the toolkit once for the dialogs, gives them a common look, and shows and runs their
 * windows. StartToolkit has to succeed before the other window functions are used, since they work
 * on the display it opens.
 */
#include "Platform/Desktop/Dialogs/Toolkit.h"

#include "Platform/Desktop/ApplicationIcon.h"

#include "Platform/Desktop/X11.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace Vorna {
namespace {

void SetDefaultIcon()
{
    std::vector<uchar> channels;
    // A pixel 0x00AABBCC adds the bytes AA, BB, CC; the top byte is dropped.
    for (const uint32_t pixel : DrawApplicationIcon(kWindowIconSize))
        channels.insert(channels.end(), {uchar(pixel >> 16), uchar(pixel >> 8), uchar(pixel)});
    const Fl_RGB_Image icon(channels.data(), kWindowIconSize, kWindowIconSize);
    Fl_Window::default_icon(&icon);
}

} // namespace

bool StartToolkit()
{
    // Set once the toolkit has its display, so later calls return here and leave the settings
    // alone.
    if (fl_display)
        return true;
    // The toolkit ends the process when it finds no display.
    if (!OpenXConnection())
        return false;

    fl_open_display();
    Fl::visual(FL_RGB);
    Fl::background(238, 238, 238);
    Fl::background2(255, 255, 255);
    Fl::foreground(0, 0, 0);
    Fl::set_color(FL_SELECTION_COLOR, 44, 96, 170);
    Fl::scheme("gtk+");
    FL_NORMAL_SIZE = 13;
    Fl_Window::default_xclass(kPlayerWindowClass);
    SetDefaultIcon();
    return true;
}

void ShowCentred(Fl_Window& dialog)
{
    int x = 0, y = 0, width = 0, height = 0;
    Fl::screen_xywh(x, y, width, height);
    // On a 1920 wide monitor that begins at x = 1920, a dialog 464 wide goes to 1920 + 728 = 2648.
    dialog.position(x + (width - dialog.w()) / 2, y + (height - dialog.h()) / 2);
    dialog.show();
}

void RunDialog(Fl_Window& dialog)
{
    ShowCentred(dialog);
    while (dialog.shown())
        Fl::wait();
    // Nobody serves the toolkit's connection afterwards, so the window would linger.
    XSync(fl_display, False);
}

std::string ToLabel(std::string_view text)
{
    std::string label;
    // "a@b" becomes "a@@b", which the toolkit draws with a single '@'.
    for (const char character : text)
        label.append(character == '@' ? 2 : 1, character);
    return label;
}

} // namespace Vorna
