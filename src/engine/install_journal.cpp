#include "engine/install_journal.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/file_install.h"
#include "engine/portable/journal_text.h"
#include "engine/prepare.h"
#include "foundation/folder_access.h"
#include "foundation/folders.h"
#include "foundation/named_mutex.h"
#include "foundation/registry.h"
#include "foundation/win_handles.h"
#include "integration/folder_probes.h"

namespace {

constexpr const char kJournalFolder[] = "Korvane Setup";
constexpr const char kJournalName[] = "recovery.txt";

constexpr const char kFindingJournal[] = "finding the journal's folder";
constexpr const char kSigningJournal[] = "making the journal writer's sign";
constexpr const char kStartingJournal[] = "starting the journal";
constexpr const char kWritingJournal[] = "writing a line of the journal";
// Far above any real journal (a few lines per file of the package): anything larger is not ours.
constexpr DWORD kMaxJournalSize = 4u << 20;

// The journal of the attempt in progress, the sign that its writer is at work, and where its first "final" line
// begins (-1: none written).
win::FileHandle g_journal;
win::KernelHandle g_writerSign;
LONG g_finalAt = -1;

bool Write(HANDLE file, const SetupString& text, JournalWrite write) {
    DWORD written = 0;
    return WriteFile(file, text.c_str(), text.Length(), &written, nullptr) && written == text.Length() &&
           (write == JournalWrite::Cached || FlushFileBuffers(file));
}

// True while a setup of this user writes its journal.
bool JournalWriterAtWork() { return NamedMutexExists(JournalWriterSignName().c_str()); }

// The journal's text, or false when there is none to act upon: absent, empty, written by a running setup, or
// held by a program that lets nobody read it.
bool ReadUnownedJournal(const SetupString& path, SetupString& text) {
    if (JournalWriterAtWork()) return false;
    // A virus scanner or a backup program may have the file open: it is read whatever they share.
    win::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == 0) return false;
    if (size == INVALID_FILE_SIZE || size > kMaxJournalSize) return true;  // not ours: read as empty
    // Zero-filled with room for the terminator: a short read still ends the text.
    text.Resize(size + 1, 0);
    DWORD read = 0;
    if (!ReadFile(file.Get(), text.Buffer(), size, &read, nullptr)) text = "";
    return true;
}

SetupString RecoveryReport(const JournalReading& reading) {
    const SetupString unrestored =
        DescribeUnrestoredFiles(reading.records, reading.count, reading.tempFolder.c_str());
    SetupString report;
    if (unrestored.Empty())
        report.Format("The last run of Setup was interrupted during the installation.\nThe program folder has been "
                      "put back as it was before:\n\n%s",
                      reading.installFolder.c_str());
    else
        report.Format("The last run of Setup was interrupted during the installation.\n\n%s", unrestored.c_str());
    return report;
}

// Deletes the journal that was acted upon, and its folder when nothing else is in it. A journal that another
// program holds open cannot be deleted: it is emptied, which says the same to the next start.
void DeleteJournal(const SetupString& path) {
    if (!DeleteFileA(path.c_str())) {
        const win::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    RemoveEmptyFolder(ParentFolderOf(path.c_str()).c_str());
}

// Moves a journal that is not acted upon out of the way of the next one; its new path (the old one when it
// cannot be moved).
SetupString SetJournalAside(const SetupString& path) {
    const SetupString folder = ParentFolderOf(path.c_str());
    for (int n = 1; n < 100; ++n) {
        SetupString aside;
        aside.Format("%s\\recovery-unused-%d.txt", folder.c_str(), n);
        if (MoveFileA(path.c_str(), aside.c_str())) return aside;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return path;
}

}  // namespace

SetupString JournalWriterSignName() {
    SetupString name;
    name.Format("KVR_Journal_19222_%s", CurrentUserSid().c_str());
    return name;
}

SetupString RecoveryJournalPath() {
    // Never a folder shared with other accounts, such as a drive's root: the journal says what to copy where.
    const SetupString folder = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (folder.IsBlank(kNothingEntered)) return SetupString("");
    SetupString path;
    path.Format("%s%s\\%s", folder.c_str(), kJournalFolder, kJournalName);
    return path.Length() < MAX_PATH ? path : SetupString("");
}

Win32Failure BeginInstallJournal(const char* tempFolder, const char* installFolder) {
    CloseInstallJournal();
    const SetupString path = RecoveryJournalPath();
    if (path.Empty()) return Win32Failure{ERROR_PATH_NOT_FOUND, kFindingJournal};
    // The sign first: from the moment the file exists, a start of the setup must leave it alone.
    bool existed = false;
    g_writerSign = CreateNamedMutex(JournalWriterSignName().c_str(), nullptr, existed);
    if (!g_writerSign || existed) {
        const Win32Failure failure = LastFailure(kSigningJournal, ERROR_ALREADY_EXISTS);
        CloseInstallJournal();
        return failure;
    }
    CreateFolderChain(path.c_str());
    g_journal.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    // A journal that is still there was not acted upon (an emptied one was): it may be all that tells what an
    // earlier run left behind, and is never written over.
    if (g_journal && GetLastError() == ERROR_ALREADY_EXISTS && GetFileSize(g_journal.Get(), nullptr) != 0) {
        CloseInstallJournal();
        return Win32Failure{ERROR_FILE_EXISTS, kStartingJournal};
    }
    if (g_journal && Write(g_journal.Get(), JournalHeader(tempFolder, installFolder), JournalWrite::Flushed))
        return kNoFailure;
    const Win32Failure failure = LastFailure(kStartingJournal, ERROR_WRITE_FAULT);
    DiscardInstallJournal();
    return failure;
}

Win32Failure AppendToInstallJournal(const SetupString& line, JournalWrite write) {
    if (!g_journal) return kNoFailure;
    const bool final = line == kJournalFinalLine;
    const DWORD at = SetFilePointer(g_journal.Get(), 0, nullptr, FILE_CURRENT);
    if (Write(g_journal.Get(), line, write)) {
        if (final && g_finalAt < 0 && at != INVALID_SET_FILE_POINTER) g_finalAt = static_cast<LONG>(at);
        return kNoFailure;
    }
    return LastFailure(kWritingJournal, ERROR_WRITE_FAULT);
}

SetupString JournalFailureMessage(const Win32Failure& failure) {
    SetupString message;
    if (RecoveryJournalPath().Empty())
        return SetupString("ERROR: Cannot find the local application data folder of this user, or its path is too "
                           "long.\n\nThe installation cannot be protected against interruption without it.");
    message.Format("ERROR: (%d) Cannot write to the following file:\n\n%s", static_cast<int>(failure.code),
                   RecoveryJournalPath().c_str());
    return message;
}

bool WithdrawFinalMark() {
    if (g_finalAt < 0 || !AppendToInstallJournal(kJournalRollbackLine)) return true;
    // Cutting the journal back needs no room on the disk, which a line might not find.
    return SetFilePointer(g_journal.Get(), g_finalAt, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           SetEndOfFile(g_journal.Get()) && FlushFileBuffers(g_journal.Get());
}

void CloseInstallJournal() {
    g_journal.Reset();
    g_writerSign.Reset();
    g_finalAt = -1;
}

void DiscardInstallJournal() {
    const bool wasOpen = g_journal.Valid();
    CloseInstallJournal();
    if (wasOpen) DeleteJournal(RecoveryJournalPath());
}

bool RecoverInterruptedInstallation(SetupString& report, const char* tempOption, const char* chosenProgram) {
    report = "";
    const SetupString path = RecoveryJournalPath();
    SetupString text("");
    if (path.Empty() || !ReadUnownedJournal(path, text)) return false;
    char userTemp[MAX_PATH] = "";
    const DWORD length = GetTempPathA(MAX_PATH, userTemp);
    if (length == 0 || length >= MAX_PATH) userTemp[0] = '\0';
    const SetupString recorded = ReadSetting(HKEY_CURRENT_USER, "InstallFolder", "");
    JournalPlaces places;
    places.userTemp = userTemp;
    places.tempOption = tempOption != nullptr ? tempOption : "";
    places.recordedProgram = recorded.c_str();
    places.chosenProgram = chosenProgram != nullptr ? chosenProgram : "";
    JournalReading reading;
    if (!ReadJournal(text.c_str(), reading) || !NamesOwnPlaces(reading, places)) {
        // Not acted upon, and not deleted either: it may be all that tells what a run left behind.
        report.Format("The last run of Setup left a recovery journal that cannot be used; nothing was changed. The "
                      "journal is kept in this file:\n\n%s",
                      SetJournalAside(path).c_str());
        return true;
    }
    if (!reading.final && reading.count > 0) {
        RestoreBackupRecords(reading.records, reading.count);
        report = RecoveryReport(reading);
    }
    DeleteBackups(reading.records, reading.count, reading.tempFolder.c_str(), true);
    DeleteJournal(path);
    return true;
}
