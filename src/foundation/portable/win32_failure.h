// A failed system call, as the functions that make several of them report it:
// the system's error code and what was being done when it failed.
// Portable: no Windows headers here.
#pragma once

#include <cstdint>

struct Win32Failure {
    uint32_t code = 0;       ///< the system's error code; 0: nothing failed
    const char* doing = "";  ///< what was being done, in words for a log or a test

    /// True when something failed.
    explicit operator bool() const { return code != 0; }
};

/// No failure: what a sequence of calls that all succeeded gives back.
constexpr Win32Failure kNoFailure{};
