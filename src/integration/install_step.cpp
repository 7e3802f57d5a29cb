/*
 * Shows each installation message in the setup's error message box.
 */
#include "integration/install_step.h"

#include "foundation/message_box.h"

void MessagesOnlyProgress::Tell(const char* message) { SetupMessageBox(message, kBoxError); }
