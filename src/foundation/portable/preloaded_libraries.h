// The system libraries the setup loads by full path from the system folder before anything can look one up by
// name. Looked up by name by the system's own libraries on systems where that search still starts in the
// program's folder (Windows 2000 to 7 without the search-order update), then the libraries that the setup
// links for loading at their first call: found here, they are never searched for.
// Portable: no Windows headers here.
#pragma once

constexpr const char* const kPreloadedLibraries[] = {
    // The Common Controls, the shell and the rich-edit control.
    "version.dll", "uxtheme.dll", "dwmapi.dll", "propsys.dll", "oleacc.dll", "apphelp.dll", "userenv.dll",
    "setupapi.dll",
    // The COM catalogue that CoCreateInstance reads on 2000 and XP.
    "clbcatq.dll",
    // The system random source: advapi32's SystemFunction036 is forwarded to it by name on Vista and 7.
    "cryptbase.dll",
    // Linked for loading at their first call.
    "shlwapi.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll"};
