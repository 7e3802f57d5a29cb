// How a read of a registry value ended, for the code that reads and for the
// rules that judge what was read. Portable: no Windows headers here.
#pragma once

/// What a read found.
enum class RegistryRead {
    Read,    ///< the value is there, of the type asked for
    Absent,  ///< no such key or value, a value of another type, or a text without data
    Failed,  ///< any other failure (no access, no room for the data)
};
