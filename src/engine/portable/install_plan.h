// The installation's plan: the list of actions a run takes, in order, made once
// the package is open and the folders are chosen. Execution, the progress, the
// rollback and the journal all walk this list.
// Portable: no Windows headers here.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/portable/package_archive.h"
#include "foundation/portable/setup_string.h"

enum class ActionKind {
    Prepare,    ///< the package into memory, the backup and the program folder, the journal
    File,       ///< one file into the program folder
    Shortcuts,  ///< the data folder and the links; from here on the files are final
    Settings,   ///< the settings and the installed version
    Register,   ///< the uninstaller's entry, then the backups go
};

/// What a rollback does to a file's target.
enum class FileUndo {
    Delete,        ///< nothing was there: the new file goes
    PutBackCopy,   ///< a previous file was there: it is copied aside first and put back
};

/// One file the installation writes.
struct PlannedFile {
    uint32_t entry = 0;    ///< the package entry whose bytes it gets
    SetupString name;      ///< its name in the program folder
    SetupString target;    ///< the full path
    uint32_t size = 0;
    bool hidden = false;   ///< one of the two hidden copies of the codec probe
    FileUndo undo = FileUndo::Delete;
};

struct PlannedAction {
    ActionKind kind = ActionKind::Prepare;
    int32_t file = -1;  ///< for a File action: its index in InstallPlan::files
};

struct InstallPlan {
    SetupString programFolder;
    SetupString backupFolder;  ///< where previous files are copied aside
    std::vector<PlannedFile> files;
    std::vector<PlannedAction> actions;

    /// The progress bar's position (0..256) once `done` actions have run; it never reaches the end.
    int32_t ProgressAfter(size_t done) const;
};

/// The plan for `package` into `programFolder`, previous files copied aside into `backupFolder`. The first
/// entry (the codec probe) is written twice: first under its second hidden name, then under its own. `exists`
/// tells whether a file is at a path now, which decides each file's undo.
InstallPlan MakeInstallPlan(const PackageArchive& package, const char* programFolder, const char* backupFolder,
                            bool (*exists)(const char* path));
