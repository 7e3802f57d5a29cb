/*
 * Checks a folder the user typed and tells the user the outcome. It gathers the text, phrases,
 * drive type and startup facts into a FolderCheck and gives them to the portable JudgeFolderPath,
 * together with a writability probe. It then turns the verdict into a message box and a
 * FolderAnswer.
 */
#include "wizard/path_validation.h"

#include <windows.h>

#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "integration/folder_probes.h"

FolderAnswer ValidateFolderPath(const StartupFacts& facts, const char* text, const char* pathPhrase,
                                const char* folderPhrase, FolderAccess newFolders) {
    FolderCheck check;
    check.text = text;
    check.pathPhrase = pathPhrase;
    check.folderPhrase = folderPhrase;
    check.driveType = GetDriveTypeOfPath(text);
    check.ntFamilySystem = facts.NtFamilySystem;
    check.machineWriteAccess = facts.MachineWriteAccess;
    // The probe runs only if every earlier rule passes. It may create the missing folder levels,
    // so a path that fails a syntax or drive check never reaches the disk.
    const FolderVerdict verdict = JudgeFolderPath(
        check, [text, newFolders] { return ProbeFolderWritable(text, ProtectionOutsideProfile(newFolders)); });
    switch (verdict.box) {
    case FolderBox::None:
        return FolderAnswer::Accepted;
    case FolderBox::ResetOffer:
        // A Yes on the offer asks the page for the suggested folder; any other answer refuses the
        // typed one.
        return SetupMessageBox(verdict.message.c_str(), kBoxErrorYesNo) == IDYES ? FolderAnswer::SuggestionWanted
                                                                                 : FolderAnswer::Refused;
    case FolderBox::Stop:
        break;
    }
    SetupMessageBox(verdict.message.c_str(), kBoxError);
    return FolderAnswer::Refused;
}

int GetDriveTypeOfPath(const char* path) {
    const SetupString root = DriveRootOfPath(path);
    // An empty root gives 0, which JudgeDrive reports as an unrecognised path. For example,
    // "C:\Apps" asks GetDriveTypeA about "C:\".
    return root.Empty() ? 0 : static_cast<int>(GetDriveTypeA(root.c_str()));
}
