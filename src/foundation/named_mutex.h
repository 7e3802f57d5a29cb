// Named mutexes as signs between programs of the same user. A mutex made by a
// program started as administrator cannot be opened by one that is not:
// Windows then answers "access denied" where it would otherwise say that the
// mutex exists, and that answer counts as "exists" here.
#pragma once

#include <windows.h>

#include "foundation/win_handles.h"

/// True when a mutex named `name` exists, whether or not this program may open it.
bool NamedMutexExists(const char* name);

/// A new handle to the mutex named `name` (empty when it cannot be had), and in `existed` whether the mutex was
/// there before this call.
win::KernelHandle CreateNamedMutex(const char* name, SECURITY_ATTRIBUTES* security, bool& existed);
