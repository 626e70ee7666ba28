/*
 * Ends the process after telling the user why, by a dialog or else on the standard error.
 */
#include "Platform/Desktop/FatalError.h"

#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/Dialogs/ErrorDialog.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/StandardStreams.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace Vorna {
namespace {

bool gDialogEnabled = true;

} // namespace

void ShowFatalError(std::string_view message)
{
    // `_Exit` does not flush buffered output, so this must come first.
    std::fflush(nullptr);
    DisconnectFromDesktop();
    // Nobody is left to act on a request to close.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);

    const std::string& details = GetErrorDetails();
    // The text is also written when the dialog reports that it could not be shown.
    if (!gDialogEnabled || !ShowErrorDialog("Error", message, details))
        WriteToOriginalStderr(std::string(message) + (details.empty() ? "" : "\nDetails:\n") + details + '\n');
    std::_Exit(EXIT_FAILURE);
}

void DisableFatalErrorDialog()
{
    gDialogEnabled = false;
}

} // namespace Vorna
