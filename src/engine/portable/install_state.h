// The state of an installation run: the package, the plan made from it, where
// the steps have got to and what each file step did.
// Portable: no Windows headers here.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/portable/install_plan.h"
#include "engine/portable/package_archive.h"
#include "foundation/portable/setup_string.h"

enum FileBackupState : int32_t {
    kBackupUnsaved = 0,  ///< nothing to restore (fresh record, or the previous file could not be copied aside)
    kBackupSaved = 1,    ///< the previous file was copied to the backup path
    kBackupCreated = 2,  ///< no file existed at the target before
};

/// What one file step did to its target, so that a rollback can undo it.
struct FileBackupRecord {
    int32_t state = kBackupUnsaved;
    SetupString backupPath;  ///< copy of the previous file; empty unless saved
    SetupString targetPath;  ///< the installed file; empty until its step ran and again once rolled back
    /// Attributes of the previous file (hidden, read-only...), given back with its contents.
    uint32_t previousAttributes = 0;
    /// The copy back failed: the backup is now the only copy of the user's previous file.
    bool restoreFailed = false;
};

/// The last backup folder generated and the folder it was generated in (the user's temporary folder, or the
/// "/temp" folder once that holds copies kept by a failed rollback).
struct GeneratedFolder {
    SetupString base;
    SetupString path;
};

struct InstallState {
    int32_t stepIndex = 0;  ///< the action the next step runs, an index into plan.actions
    int32_t stopFlag = 0;   ///< 1: ticks do nothing (failed, finished, or a cancel being confirmed)
    int32_t busy = 0;       ///< a tick is running its step (its message boxes let further ticks in)
    PackageArchive package; ///< the application's archive, in memory from the first action on
    InstallPlan plan;       ///< made by the first action, once the package is open and the folders made
    /// What each planned file's step did, by the file's index in the plan: what a rollback undoes.
    std::vector<FileBackupRecord> backups;
    /// 1 from the start of the steps until the shortcut step begins; Cancel is refused while 0. Not reset.
    int32_t cancellable = 0;
    /// Kept over the attempts of a run: not reset.
    GeneratedFolder generated;

    /// The number of actions; 0 until the plan is made.
    int32_t StepTotal() const { return static_cast<int32_t>(plan.actions.size()); }
    /// The action the next step runs: the preparation, which makes the plan, then the plan's actions in turn;
    /// null once they have all run.
    const PlannedAction* DueAction() const;
};

/// Frees the archive, the plan and the backup records; back to "not started".
void ResetInstallState(InstallState& state);

/// The progress bar's range: positions go from 0 to this.
constexpr int32_t kInstallProgressRange = 256;
/// Progress bar position after step `step`; 0 while the total is unknown.
int32_t InstallProgressPosition(int32_t step, int32_t stepTotal);

/// Archive entry written by file index `fileIndex`: entry 0 is written twice, by indices 0 and 1.
uint32_t EntryIndexOfFile(int32_t fileIndex);
/// Bytes of the files the installation in `state` has written (the records whose step ran).
uint64_t InstalledBytes(const InstallState& state);
/// Name under which file index `fileIndex` installs the entry named `entryName`.
const char* InstalledFileName(int32_t fileIndex, const char* entryName);
/// True when the last component of `path` is one of the two hidden copies ("__cdca.lx", "__cdcb.lx").
bool IsHiddenCopyPath(const char* path);

/// The start of every generated backup folder's name.
constexpr const char kGeneratedTempPrefix[] = "instrb";
/// Appends "instrbXXXX.YY\" to `folder`: XXXX from `second`, YY from the low byte of `first`.
void AppendGeneratedTempFolder(SetupString& folder, int first, int second);

/// "folder\CCCCBBBBAAAA.ext" from three draws a, b, c, taken in that order.
SetupString FormatBackupName(const char* folder, int a, int b, int c, const char* extension);
/// A name in `folder` (extension "dta" when none) that `exists` rejects, drawing again up to 1000 names;
/// the last name formed when all of them exist.
SetupString MakeUniqueName(const char* folder, const char* extension, int (*draw)(), bool (*exists)(const char*));

/// Count of "\" and "/" in `path`.
int CountSeparators(const char* path);
/// Sorts in place so that deeper target paths come first and empty ones last (the order rollback needs).
void OrderDeepestFirst(FileBackupRecord* records, int32_t count);
