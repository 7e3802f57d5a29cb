// What an installation leaves behind for its user, by name: the setup writes
// these, and the uninstaller removes exactly these. A name the setup adds here
// is one the uninstaller takes away. Portable.
#pragma once

#include "foundation/portable/product.h"

namespace footprint {

/// The codec probe: the package's first entry, installed hidden under its own name and again under the second.
constexpr const char kCodecProbe[] = "__cdca.lx";
constexpr const char kSecondCodecProbe[] = "__cdcb.lx";

/// The links of the Start Menu folder (each name with ".lnk"), and the application's link on the desktop and in
/// Quick Launch, which has the product's name.
constexpr const char kManualLink[] = "Manual";
constexpr const char kGuideLink[] = "Quick Hardware Setup";
constexpr const char kUninstallLink[] = "Uninstall";
constexpr const char* const kStartMenuLinks[] = {product::kName, kManualLink, kGuideLink, kUninstallLink};
/// Below the user's application data folder.
constexpr const char kQuickLaunchFolder[] = "Microsoft\\Internet Explorer\\Quick Launch\\";

/// The Settings key's value that records the Start Menu folder.
constexpr const char kStartMenuRecord[] = "instOSMP";
/// Every value the setup writes into the Settings key (product::kSettingsKey).
constexpr const char* const kSettingValues[] = {
    "SetupPlbkRcFldr", "SetupSchdRcFldr", "SetupLogFldr",   "LRplbk",          "LRschd",          "ver",
    "InstallFolder",   "rf1",             "rf2",            "rf3",             "nshbt0",          "SetupWIChnls",
    "SetupWISmpSz",    "SetupWISmpRt",    "SetupSchdRcChn", "SetupSchdRcSmSz", "SetupSchdRcSmRt", "SetupSchdRcSAI",
    "SetupRcCdcType",  "WOVol",           "SetupSTAS",      kStartMenuRecord,
};

/// The keys above the Settings key, removed once empty.
constexpr const char kVendorKey[] = "Software\\from Ostrevik";
constexpr const char kProductKey[] = "Software\\from Ostrevik\\Korvane & Scheduler";

}  // namespace footprint
