/*
 * Writes the program's uninstall entry and its Apps-list details under product::kUninstallKey of
 * the given root, with names and values taken from UninstallEntryValues and AppsEntryValues. It
 * also takes the installer's one-time referrer value from the current user's installer key, splits
 * it into three fields and scrambles each one.
 */
#include "integration/uninstall_registration.h"

#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "foundation/win_handles.h"
#include "integration/portable/install_records.h"

namespace {

constexpr const char kReferrerValue[] = "Referrer";

}  // namespace

bool RegisterUninstaller(HKEY root, const char* programFolder) {
    const win::RegistryKey entry = win::RegistryKey::OpenForWriting(root, product::kUninstallKey);
    bool allWritten = true;
    for (const NamedText& value : UninstallEntryValues(programFolder))
        allWritten = static_cast<bool>(entry.WriteText(value.name, value.value.c_str())) && allWritten;
    return allWritten;
}

void RegisterAppsEntryDetails(HKEY root, const char* programFolder, uint64_t installedBytes) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    const win::RegistryKey entry = win::RegistryKey::OpenForWriting(root, product::kUninstallKey);
    for (const AppsEntryValue& value :
         AppsEntryValues(programFolder, installedBytes, today.wYear, today.wMonth, today.wDay)) {
        // Each value is written as a number or as text, as AppsEntryValues marked it; the results
        // are ignored, so a value that fails is simply left out.
        if (value.isNumber)
            entry.WriteNumber(value.name, value.number);
        else
            entry.WriteText(value.name, value.text.c_str());
    }
}

void TakeInstallerReferrer(SetupString& first, SetupString& second, SetupString& third) {
    // Used once: the value goes as soon as it has been read.
    const SetupString referrer = win::RegistryKey::OpenForReading(HKEY_CURRENT_USER, product::kInstallerKey)
                                     .ReadText(kReferrerValue, TextBytes::SystemCode)
                                     .TextOr("");
    // The value is deleted whether or not one was read, so a second call reads nothing.
    win::RegistryKey::OpenForWriting(HKEY_CURRENT_USER, product::kInstallerKey).DeleteValue(kReferrerValue);

    SplitReferrerFields(referrer.c_str(), first, second, third);
    first = ScrambleReferrerField(first.c_str());
    second = ScrambleReferrerField(second.c_str());
    third = ScrambleReferrerField(third.c_str());
}
