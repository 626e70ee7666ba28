#include "Platform/Desktop/Dialogs/TrayMenu.h"

#include "Platform/Desktop/Dialogs/Toolkit.h"
#include "Runtime/Utilities/Log.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

namespace Vorna {

std::optional<TrayCommand> ShowTrayMenu(PixelPosition position)
{
    if (!StartToolkit()) {
        PrintToConsole("Failed to show batch mode menu: %s\n", "cannot open the display");
        return std::nullopt;
    }
    const Fl_Menu_Item items[] = {
        {.text = "View &Log", .flags = FL_MENU_DIVIDER, .labelfont_ = FL_HELVETICA_BOLD, .labelsize_ = FL_NORMAL_SIZE},
        {.text = "E&xit"},
        {}};

    // A menu takes the mouse and the keyboard through a window that is on the screen already.
    Fl_Window anchor(position.x, position.y, 1, 1);
    anchor.end();
    anchor.set_override();
    anchor.show();

    // The toolkit counts from the window of its last event.
    const Fl_Menu_Item* chosen = items->popup(position.x - (Fl::event_x_root() - Fl::event_x()),
                                              position.y - (Fl::event_y_root() - Fl::event_y()));
    anchor.hide();
    Fl::flush();
    if (!chosen)
        return std::nullopt;
    return chosen == items ? TrayCommand::ViewLog : TrayCommand::Exit;
}

} // namespace Vorna
