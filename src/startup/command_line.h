// The setup's command line, acted upon: the help box, or the "/temp" folder
// stored in the install choices.
#pragma once

#include "foundation/portable/install_choices.h"
#include "startup/portable/command_line_rules.h"

/// Shows the help box or stores the "/temp" folder of `request` in `choices`; true when help was shown (the setup
/// then ends).
bool ActOnCommandLine(const CommandLineRequest& request, InstallChoices& choices);
