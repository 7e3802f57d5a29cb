// The system libraries that a program loads by full path from the system folder, on a system whose DLL search
// cannot be restricted (Windows 2000, XP, Vista and 7 without the search-order update), before anything can look
// one up by name: there a load by name, the system's own libraries' too, searches the program's folder first.
// Found loaded, they are never searched for. A name this system lacks is skipped. Where the search can be
// restricted none of them is loaded ahead: every load by name then goes to the system folder.
// Portable: no Windows headers here.
#pragma once

constexpr const char* const kPreloadedLibraries[] = {
    // What the Common Controls, the window manager and the rich-edit control look up: version resources,
    // themes, the desktop compositor, accessibility, the compatibility layer.
    "version.dll", "uxtheme.dll", "dwmapi.dll", "oleacc.dll", "apphelp.dll",
    // The shell: the property system, user profiles (the special folders), the folder browser's sharing
    // overlay and network folders, links to files (ShellExecuteEx and the shell link object), devices.
    "propsys.dll", "userenv.dll", "profapi.dll", "ntshrui.dll", "cscapi.dll", "srvcli.dll", "mpr.dll",
    "linkinfo.dll", "shfolder.dll", "setupapi.dll",
    // Access lists and the security packages that reading them and starting programs bring.
    "ntmarta.dll", "sspicli.dll", "secur32.dll",
    // The COM catalogue that CoCreateInstance reads on 2000 and XP, and its messages.
    "clbcatq.dll", "comres.dll",
    // The system random source: advapi32 forwards SystemFunction036 to cryptbase and its Crypt functions to
    // cryptsp by name on Vista and 7; CryptAcquireContext loads the provider named in the registry by name
    // (rsaenh, on Windows 2000 rsabase for the base provider).
    "cryptbase.dll", "cryptsp.dll", "rsaenh.dll", "rsabase.dll",
    // Linked for loading at their first call.
    "shlwapi.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll"};
