/*
 * Decides whether an installed version must be uninstalled: an absent setting never is; otherwise
 * its digits and dots are compared against kRemovableVersion.
 */
#include "engine/portable/previous_version_rules.h"

bool IsRemovableVersion(const char* installed, RegistryRead read) {
    if (read == RegistryRead::Absent) return false;
    SetupString version(installed);
    SetupString reference(kRemovableVersion);
    KeepVersionChars(version);
    KeepVersionChars(reference);
    return version.CompareVersion(reference.c_str()) >= 0;
}
