// Waiting on the user-interface thread without hanging its windows. From
// Vista on, Windows shows a window whose thread handles no message for 5 s as
// "Not Responding", and a program that sends it a message blocks until the
// thread handles messages again.
#pragma once

#include <windows.h>

/// Waits up to `timeoutMs` (INFINITE: without end) for `object` to be signalled (null: for the time alone), while
/// handling the messages of this thread: its windows repaint and answer other programs. The wizard takes no input
/// meanwhile, as under a modal box, so that nothing the user clicks runs inside the wait. True when `object` was
/// signalled.
bool WaitHandlingMessages(HANDLE object, DWORD timeoutMs);
