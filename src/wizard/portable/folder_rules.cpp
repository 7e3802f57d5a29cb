/*
 * Judges a folder path by fixed rules and makes no system calls. The caller supplies the drive
 * type, the system facts and a writability probe. JudgeFolderPath applies the checks in order:
 * blank text, bad characters or dot elements, a drive that is not fixed, and then writability. The
 * first check that fails decides the message. Two helpers derive text from paths: the drive root
 * that is passed to GetDriveTypeA, and a Start Menu folder name made from a folder picked in the
 * browser.
 */
#include "wizard/portable/folder_rules.h"

#include <cstring>

#include "foundation/portable/folder_removal_rules.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/path_text.h"
#include "foundation/portable/product.h"
#include "foundation/portable/text_locale.h"

namespace {

constexpr int kMaxPathText = 259;
// Added to most refusal messages, to point the user to the folder browser.
constexpr const char kUseBrowse[] = "If you're not sure how to write a path, use Browse button...";

// GetDriveTypeA's answers.
enum DriveType {
    kDriveUnknown = 0,
    kDriveNoRootFolder = 1,
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// Builds a verdict that only shows an error and refuses the path.
FolderVerdict Stop(const SetupString& message) { return {FolderBox::Stop, message}; }

// The verdict on a drive that is not a fixed local disk; None for a fixed one.
FolderVerdict JudgeDrive(int driveType) {
    SetupString message;
    switch (driveType) {
    case kDriveFixed:
        // A default verdict has box None, which JudgeFolderPath takes as "go on".
        return {};
    // Also the answer for text with no drive prefix, because GetDriveTypeOfPath gives 0 for it.
    case kDriveUnknown:
        message.Format("ERROR: Specified path is not recognized...\n(A path should start with a drive letter followed "
                       "by the colon and slash.)\n\n%s",
                       kUseBrowse);
        return Stop(message);
    case kDriveRemovable:
    case kDriveCdRom:
        return Stop("ERROR: You have selected a non-fixed drive.\n\nPlease select a folder on a fixed disk on your "
                    "local computer...");
    case kDriveNoRootFolder:
        message.Format("ERROR: %s\n%s", "Specified invalid root path.", kUseBrowse);
        return Stop(message);
    case kDriveRemote:
        message.Format("ERROR: %s\n%s", "Specified network drive that cannot be used.", kUseBrowse);
        return Stop(message);
    case kDriveRamDisk:
        message.Format("ERROR: %s\n%s", "Specified RAM disc drive that cannot be used.", kUseBrowse);
        return Stop(message);
    // Any value outside the listed drive types.
    default:
        message.Format("ERROR: %s\n%s", "Unspecified. Can't proceed.", kUseBrowse);
        return Stop(message);
    }
}

}  // namespace

// Rejects any of * ? " < > |, and more than one colon anywhere. For example, "C:\a:b" fails on its
// second colon. Where the single colon appears is left to the drive-root check.
bool HasValidPathCharacters(const char* text) {
    int colons = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (std::strchr("*?\"<>|", *c) != nullptr) return false;
        if (*c == ':' && ++colons > 1) return false;
    }
    return true;
}

SetupString DriveRootOfPath(const char* path) {
    SetupString first(path);
    // Text beyond 259 characters is dropped before the first element is looked for.
    if (first.Length() > kMaxPathText) first = first.Left(kMaxPathText);
    first = first.Left(static_cast<int>(NextSeparator(first.c_str(), 0, first.Length())));
    // Only a first element that ends in a colon counts as a drive. For example, "D:\Games" gives
    // "D:\", and "Games\X" gives an empty string.
    if (first.Empty() || first.CharAt(first.Length() - 1) != ':') return SetupString();
    first.Append("\\");
    return first;
}

FolderVerdict JudgeFolderPath(const FolderCheck& check, WritableProbe probeWritable) {
    SetupString message;
    // Blank means kNothingEntered by SetupString::IsBlank, so the check does not depend on the raw
    // text being empty.
    if (SetupString(check.text).IsBlank(kNothingEntered)) {
        message.Format("Please specify %s...", check.folderPhrase);
        return Stop(message);
    }
    // A "." or ".." element could lead the installation into a folder of the system's own.
    if (!HasValidPathCharacters(check.text) || HasDotElement(check.text)) {
        message.Format("ERROR: Specified %s is not valid.\n\n%s", check.pathPhrase, kUseBrowse);
        return Stop(message);
    }
    FolderVerdict drive = JudgeDrive(check.driveType);
    if (drive.box != FolderBox::None) return drive;
    // A writable folder is accepted. The remaining cases decide only which error box is shown.
    if (probeWritable()) return {};
    // The reset offer is made only on the NT family, and only when the user lacks at least one of
    // the two machine rights. For example, with only kProgramFilesWritable set the mask differs,
    // so an NT system gets ResetOffer, while a system with ntFamilySystem 0 always gets Stop.
    const int bothRights = kMachineRegistryWritable | kProgramFilesWritable;
    if (check.ntFamilySystem == 0 || (check.machineWriteAccess & bothRights) == bothRights)
        return Stop("ERROR: Can't write to the specified folder.\nPlease specify another location...");
    return {FolderBox::ResetOffer,
            "ERROR: Current user account does not have permissions to write into specified folder.\nWould you like "
            "to reset the folder to a suggested writable one?"};
}

SetupString StartMenuNameOfPick(const char* startMenu, const char* picked) {
    const SetupString root = WithTrailingSeparator(startMenu);
    const SetupString pick(picked);
    const uint32_t shorter = root.Length() < pick.Length() ? root.Length() : pick.Length();
    uint32_t common = 0;
    while (common < shorter && textlocale::Equal(root.c_str() + common, pick.c_str() + common, 1, true)) ++common;
    // For example, with root "C:\SM" (which becomes "C:\SM\") and pick "C:\SM\Programs", 6
    // characters match. The rest, "Programs", gets a separator and then the product name.
    SetupString name = WithTrailingSeparator(pick.c_str() + common);
    name.Append(product::kName);
    return name;
}
