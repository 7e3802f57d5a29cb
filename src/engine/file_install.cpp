#include "engine/file_install.h"

#include <cstdlib>

#include "engine/install_driver.h"
#include "engine/install_journal.h"
#include "engine/package_resource.h"
#include "engine/portable/install_state.h"
#include "engine/portable/journal_text.h"
#include "foundation/folders.h"
#include "foundation/portable/install_choices.h"
#include "foundation/win_handles.h"

namespace {

int DrawRandom() { return std::rand(); }

bool PathTaken(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Writes what the system still caches of the copy `path` to the disk. The copy took the attributes of its
// original, read-only perhaps; a copy aside needs none of them (the record keeps them for the restore).
bool PutOnDisk(const char* path) {
    if (!SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL)) return false;
    const win::FileHandle file(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.Get());
}

// Notes in the record and in the journal what the step is about to do to `target`, copying a previous file
// aside (under a new name in the backup folder) first. An empty result means the target may now be written;
// otherwise it is the message for the user, and the target has not been touched.
//
// The copy aside is on the disk before the line that vouches for it: after a power cut, a copy still in the
// cache could be empty or cut short, and the recovery would put it over the file it was to keep.
// Only the line of a saved previous file is flushed before the target is touched; a flush puts every earlier
// line on the disk with it. The other lines are cached: a process that dies still leaves them in the file,
// and a power cut can only lose those written after the last flush. A lost line of a new file leaves that
// file behind after the recovery, a lost copy line a stray copy in the backup folder; neither loses data.
SetupString SecurePreviousFile(FileBackupRecord& record, const SetupString& target, const char* backupFolder) {
    record = FileBackupRecord();
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const Win32Failure failure = AppendToInstallJournal(JournalCreatedLine(target.c_str()), JournalWrite::Cached);
        if (failure) return JournalFailureMessage(failure);
        record.state = kBackupCreated;
        record.targetPath = target;
        return "";
    }
    // A folder in the file's place is no previous file: the write below fails on it.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "";
    const SetupString backup = MakeUniqueFileName(backupFolder, "081");
    if (const Win32Failure failure = AppendToInstallJournal(JournalCopyLine(backup.c_str()), JournalWrite::Cached))
        return JournalFailureMessage(failure);
    record.backupPath = backup;  // a copy cut short is deleted with the other backups
    if (!CopyFileA(target.c_str(), backup.c_str(), FALSE) || !PutOnDisk(backup.c_str())) {
        SetupString error;
        error.Format("ERROR: (%d) Cannot back up the following file:\n\n%s", static_cast<int>(GetLastError()),
                     target.c_str());
        return error;
    }
    const Win32Failure saved = AppendToInstallJournal(JournalSavedLine(attributes, backup.c_str(), target.c_str()));
    if (saved) return JournalFailureMessage(saved);
    record.state = kBackupSaved;
    record.previousAttributes = attributes;
    record.targetPath = target;
    return "";
}

// Writes the bytes; an empty result means success, otherwise the message for the user. `opened` tells whether
// the target was opened (and so emptied): if not, whatever was there is still there.
SetupString WriteTarget(const SetupString& target, const uint8_t* bytes, uint32_t size, bool& opened) {
    SetupString error("");
    win::FileHandle file(CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    opened = file.Valid();
    if (!file) {
        error.Format("ERROR: (%d) Cannot install the following file:\n\n%s", static_cast<int>(GetLastError()),
                     target.c_str());
        return error;
    }
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes, size, &written, nullptr) || written != size)
        error.Format("ERROR: (%d) Cannot write to the following file:\n\n%s", static_cast<int>(GetLastError()),
                     target.c_str());
    return error;
}

// One record's rollback; true when its target was dealt with.
bool RestoreRecord(FileBackupRecord& record, RollbackResult& result) {
    if (record.state == kBackupSaved) {
        CreateFolderChain(record.targetPath.c_str());
        SetFileAttributesA(record.targetPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!CopyFileA(record.backupPath.c_str(), record.targetPath.c_str(), FALSE)) {
            record.restoreFailed = true;
            result = RollbackResult::SomeNotPutBack;
            return false;
        }
        // Not every system's copy carries the attributes over.
        SetFileAttributesA(record.targetPath.c_str(), record.previousAttributes);
        record.restoreFailed = false;
        return true;
    }
    if (record.state == kBackupCreated) {
        SetFileAttributesA(record.targetPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        // A file that is not there (its creation failed, or a run died before it) is as good as deleted.
        if (!DeleteFileA(record.targetPath.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
            GetLastError() != ERROR_PATH_NOT_FOUND)
            return false;
        RemoveEmptyFolder(ParentFolderOf(record.targetPath.c_str()).c_str());
        return true;
    }
    return false;
}

}  // namespace

SetupString MakeUniqueFileName(const char* folder, const char* extension) {
    return MakeUniqueName(folder, extension, DrawRandom, PathTaken);
}

int InstallFileStep(const InstallStepContext& step, int32_t fileIndex) {
    SetupString& error = step.error;
    InstallState& state = step.session.state;
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= state.plan.files.size() ||
        static_cast<size_t>(fileIndex) >= state.backups.size()) {
        error = kBrokenPackageText;
        return 0;
    }
    const PlannedFile& planned = state.plan.files[static_cast<size_t>(fileIndex)];
    const PackageEntry& entry = state.package.Entry(planned.entry);
    step.ShowActivity("Installing File:", planned.name.c_str());

    const SetupString& target = planned.target;
    // Filled before writing, so that a file whose write fails is rolled back too.
    FileBackupRecord& record = state.backups[static_cast<size_t>(fileIndex)];
    const SetupString unsafe = SecurePreviousFile(record, target, state.plan.backupFolder.c_str());
    if (!unsafe.Empty()) {
        error = unsafe;
        return 0;
    }

    const SetupString parent = ParentFolderOf(target.c_str());
    if (!parent.Empty()) CreateDirectoryA(parent.c_str(), nullptr);
    // A read-only previous file would refuse the write; a new one has no attributes to clear.
    if (record.state != kBackupCreated) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

    bool opened = false;
    const SetupString failure = WriteTarget(target, state.package.Data(entry), entry.size, opened);
    if (!opened) {
        // Nothing was written: the previous file (its attributes given back) needs no restoring, which could
        // fail for the same reason the write did. Its copy still goes with the other backups.
        if (record.state == kBackupSaved) SetFileAttributesA(target.c_str(), record.previousAttributes);
        record.state = kBackupUnsaved;
        record.targetPath = "";
    }
    if (planned.hidden) {
        const DWORD attributes = GetFileAttributesA(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(target.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
    }
    if (failure.Empty()) return 1;
    error = failure;
    return 0;
}

RollbackResult RestorePreviousFiles(InstallSession& session, InstallProgress& progress) {
    progress.ShowActivity("Restoring previous files...", "");
    progress.Refresh();
    std::vector<FileBackupRecord>& backups = session.state.backups;
    return RestoreBackupRecords(backups.data(), static_cast<int32_t>(backups.size()));
}

RollbackResult RestoreBackupRecords(FileBackupRecord* records, int32_t count) {
    OrderDeepestFirst(records, count);
    RollbackResult result = RollbackResult::NothingUndone;
    for (int32_t i = 0; i < count; ++i) {
        FileBackupRecord& record = records[i];
        if (record.targetPath.Empty()) continue;
        if (!RestoreRecord(record, result)) continue;
        record.targetPath = "";
        if (result == RollbackResult::NothingUndone) result = RollbackResult::AllUndone;
    }
    return result;
}
