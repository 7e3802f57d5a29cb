// The setup's command line, acted upon: the help box, or the "/temp" folder
// stored in the install choices.
#pragma once

#include "startup/portable/command_line_rules.h"

/// Shows the help box or stores the "/temp" folder of `request` in the install choices; true when help was shown
/// (the setup then ends).
bool ActOnCommandLine(const CommandLineRequest& request);
