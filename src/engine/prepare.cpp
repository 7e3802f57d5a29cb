#include "engine/prepare.h"

#include <new>

#include "engine/fresh_folder.h"
#include "engine/install_journal.h"
#include "engine/package_resource.h"
#include "engine/portable/install_state.h"
#include "foundation/folders.h"
#include "foundation/portable/install_choices.h"
#include "integration/folder_probes.h"
#include "resources/resource.h"

namespace {

// Only the bytes the build packed: a package damaged on its way to the user is refused before anything is made.
bool OpenApplicationArchive(InstallState& state) {
    return OpenPackageResource(IDR_PACKAGE, state.package) == PackageOpening::Opened;
}

// The backup folder's name "instrbXXXX.YY" for a drawn number.
SetupString GeneratedFolderName(uint32_t number) {
    SetupString name;
    AppendGeneratedTempFolder(name, static_cast<int>(number & 0xFF), static_cast<int>(number >> 16));
    return name;
}

void GenerateTempFolder(InstallSession& session, const SetupString& base) {
    GeneratedFolder& generated = session.state.generated;
    session.choices.TempFolder = Concat(base, GeneratedFolderName(DrawUnpredictableNumber()));
    generated.base = base;
    generated.path = session.choices.TempFolder;
}

bool UsingGeneratedTempFolder(const InstallSession& session) {
    const GeneratedFolder& generated = session.state.generated;
    return !generated.path.Empty() && generated.path == session.choices.TempFolder.c_str();
}

// False when the user's temporary folder cannot be found or its path is too long: a shared folder such as the
// drive's root is never taken instead, since the backups are copied back from there.
bool ChooseTempFolder(InstallSession& session) {
    if (!session.choices.TempFolder.IsBlank(kNothingEntered)) return true;
    char system[MAX_PATH] = "";
    const DWORD length = GetTempPathA(MAX_PATH, system);
    if (length == 0 || length >= MAX_PATH) return false;
    GenerateTempFolder(session, WithTrailingSeparator(system));
    return true;
}

// The "/temp" folder, or the folder a backup folder is generated in (the user's temporary folder, or the "/temp"
// folder once that holds copies kept by a failed rollback): the folder this step creates or creates one in.
SetupString BackupBase(const InstallSession& session) {
    return UsingGeneratedTempFolder(session) ? session.state.generated.base : session.choices.TempFolder;
}

// Probes `folder` and creates it with all missing levels, the highest new one with `access` outside the user's
// profile; false when it cannot be written.
bool MakeWritableFolder(const SetupString& folder, FolderAccess access) {
    const FolderProtection protection = ProtectionOutsideProfile(access);
    if (!ProbeFolderWritable(folder.c_str(), protection)) return false;
    CreateFolderChain(folder.c_str(), protection);
    return true;
}

// The generated backup folder is always a new one: a folder of the drawn name that exists already (left by an
// earlier attempt, or put there by someone else) is never used, another name is drawn instead. Outside the
// user's profile it and whatever is made for it are the user's alone: a rollback copies its files back.
bool CreateGeneratedTempFolder(InstallSession& session) {
    GeneratedFolder& generated = session.state.generated;
    const FolderProtection protection = ProtectionOutsideProfile(FolderAccess::Private);
    CreateFolderChain(generated.base.c_str(), protection);
    SetupString created;
    if (CreateFreshFolder(generated.base, GeneratedFolderName, created, protection)) return false;
    session.choices.TempFolder = created;
    generated.path = created;
    return true;
}

constexpr char kNoTempFolderText[] =
    "ERROR: Cannot find the temporary folder of this user, or its path is too long.\n\nPlease give a folder for "
    "the temporary files with /temp.";

// A journal an earlier attempt had to leave (backups it could not delete) is dealt with before any folder is
// made: its recovery removes its backup folder when empty, which may be the one this attempt would use.
void RecoverEarlierAttempt(const InstallSession& session) {
    SetupString ignored;
    RecoverInterruptedInstallation(ignored, BackupBase(session).c_str(), session.choices.InstallFolder.c_str());
}

int StartJournal(const InstallChoices& choices, SetupString& error) {
    const Win32Failure failure = BeginInstallJournal(choices.TempFolder.c_str(), choices.InstallFolder.c_str());
    if (!failure) return 1;
    error = JournalFailureMessage(failure);
    return 0;
}

// Never cloned: the mingw-w64 GCC 12 link-time optimiser (-Os) stops with an internal compiler error in
// dead-store elimination of this function's constant-propagated clone.
[[gnu::noclone]] int Prepare(const InstallStepContext& step) {
    InstallChoices& choices = step.session.choices;
    InstallState& state = step.session.state;
    SetupString& error = step.error;
    step.ShowActivity("Preparing for installation && unpacking files into memory...", "");
    if (!OpenApplicationArchive(state)) {
        step.glitchReport = 1;
        error = kBrokenPackageText;
        return 0;
    }
    // A package without files is refused as damaged, as its first file step would refuse it.
    if (state.package.Count() == 0) {
        error = kBrokenPackageText;
        return 0;
    }
    step.progress.ShowPosition(0);

    RecoverEarlierAttempt(step.session);
    if (!ChooseTempFolder(step.session)) {
        error = kNoTempFolderText;
        return 0;
    }
    step.ShowActivity("Creating temporary folder...", BackupBase(step.session).c_str());
    // The "/temp" folder holds the copies that a rollback puts back into the program folder.
    const bool tempReady =
        UsingGeneratedTempFolder(step.session)
            ? CreateGeneratedTempFolder(step.session)
            : MakeWritableFolder(WithTrailingSeparator(choices.TempFolder.c_str()), FolderAccess::Private);
    if (!tempReady) {
        error.Format("ERROR: Cannot write to specified temporary folder:\n\n%s", BackupBase(step.session).c_str());
        return 0;
    }
    step.ShowActivity("Creating installation folder...", choices.InstallFolder.c_str());
    const SetupString destination = WithTrailingSeparator(choices.InstallFolder.c_str());
    // A blank choice would make the drive's root the program folder.
    if (choices.InstallFolder.IsBlank(kNothingEntered) || !MakeWritableFolder(destination, FolderAccess::Shared)) {
        error.Format("ERROR: Cannot write to destination folder:\n\n%s", destination.c_str());
        return 0;
    }
    // Made once the folders are there: each file's undo follows from what the program folder holds now.
    state.plan =
        MakeInstallPlan(state.package, choices.InstallFolder.c_str(), choices.TempFolder.c_str(), PathExists);
    state.backups.assign(state.plan.files.size(), FileBackupRecord());
    return StartJournal(choices, error);
}

}  // namespace

int PrepareInstallation(const InstallStepContext& step) {
    try {
        return Prepare(step);
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    step.error = "Low on memory";
    return 0;
}

void StartFreshBackupFolder(InstallSession& session) {
    GenerateTempFolder(session, UsingGeneratedTempFolder(session)
                                    ? session.state.generated.base
                                    : WithTrailingSeparator(session.choices.TempFolder.c_str()));
}

bool DeleteBackupsAndTempFolder(InstallSession& session, bool removeTempFolder) {
    std::vector<FileBackupRecord>& backups = session.state.backups;
    return DeleteBackups(backups.data(), static_cast<int32_t>(backups.size()), session.choices.TempFolder.c_str(),
                         removeTempFolder);
}

bool DeleteBackups(FileBackupRecord* records, int32_t count, const char* tempFolder, bool removeTempFolder) {
    bool allDeleted = true;
    for (int32_t i = 0; i < count; ++i) {
        FileBackupRecord& record = records[i];
        if (record.backupPath.Empty()) continue;
        // A copy of a read-only file is read-only too.
        if (!record.restoreFailed) SetFileAttributesA(record.backupPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        // A copy that failed before it began left no file: nothing to delete.
        if (record.restoreFailed ||
            (!DeleteFileA(record.backupPath.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)) {
            allDeleted = false;
            continue;
        }
        record.backupPath = "";
    }
    // Succeeds only when the folder is empty: a kept backup keeps its folder too.
    if (removeTempFolder) RemoveEmptyFolder(WithoutTrailingSeparator(tempFolder).c_str());
    return allDeleted;
}
