/*
 * Tells the user about a crash from a companion process. ShowCrashNotice only passes the folder
 * name to gMessenger; ShowMessage runs in the other process, so the text is formatted and the
 * dialog opened outside the crashed one.
 */
#include "Platform/Desktop/CrashNotice.h"

#include "Platform/Desktop/Companion.h"
#include "Platform/Desktop/Dialogs/ErrorDialog.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

void ShowMessage(std::string_view reportFolderName)
{
    const std::string message =
        FormatString("The game crashed.\nThe crash report folder named \"%s\" next to game executable.\n"
                     "It would be great if you'd send it to the developer of the game!",
                     std::string(reportFolderName).c_str());
    ShowErrorDialog("Oops!", message, std::nullopt);
}

Companion gMessenger("vorna-crash-notice", ShowMessage);

} // namespace

void ShowCrashNotice(std::string_view reportFolderName)
{
    gMessenger.Start(reportFolderName);
}

} // namespace Vorna
