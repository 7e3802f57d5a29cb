/*
 * Applies a parsed request: help shows a box and ends the setup, and a given temporary folder is
 * stored in the choices.
 */
#include "startup/command_line.h"

#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"

bool ActOnCommandLine(const CommandLineRequest& request, InstallChoices& choices) {
    if (request.showHelp) SetupMessageBox(CommandLineHelpText().c_str(), kBoxInformation, nullptr);
    if (request.hasTempFolder) choices.TempFolder = request.tempFolder;
    return request.showHelp;
}
