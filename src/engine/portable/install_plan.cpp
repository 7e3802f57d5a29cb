/*
 * Builds an installation's ordered action list from an open package: one Prepare, one File action
 * per planned file, then Shortcuts, Settings and Register. Each file's undo is fixed here, when
 * the plan is made, by the caller's `exists` test.
 */
#include "engine/portable/install_plan.h"

#include "engine/portable/install_state.h"

namespace {

PlannedFile PlanFile(const PackageEntry& entry, uint32_t index, const char* name, const SetupString& folder,
                     bool (*exists)(const char*)) {
    PlannedFile file;
    file.entry = index;
    file.name = name;
    file.target = Concat(folder, name);
    file.size = entry.size;
    file.hidden = IsHiddenCopyPath(file.target.c_str());
    // A file already at the target must be copied aside and put back on rollback; otherwise the
    // rollback only deletes the new one.
    file.undo = exists(file.target.c_str()) ? FileUndo::PutBackCopy : FileUndo::Delete;
    return file;
}

}  // namespace

int32_t InstallPlan::ProgressAfter(size_t done) const {
    return InstallProgressPosition(static_cast<int32_t>(done), static_cast<int32_t>(actions.size()));
}

InstallPlan MakeInstallPlan(const PackageArchive& package, const char* programFolder, const char* backupFolder,
                            bool (*exists)(const char* path)) {
    InstallPlan plan;
    plan.programFolder = programFolder;
    plan.backupFolder = backupFolder;
    const SetupString folder = WithTrailingSeparator(programFolder);
    plan.actions.push_back({ActionKind::Prepare, -1});
    // Runs Count()+1 times so that the first entry is planned twice. With 3 entries, k = 0..3
    // gives entries 0, 0, 1, 2, the first under the second hidden name. An empty package plans no
    // file.
    for (uint32_t k = 0; package.Count() != 0 && k <= package.Count(); ++k) {
        const uint32_t index = EntryIndexOfFile(static_cast<int32_t>(k));
        const PackageEntry& entry = package.Entry(index);
        plan.files.push_back(PlanFile(entry, index, InstalledFileName(static_cast<int32_t>(k), entry.name), folder,
                                      exists));
        plan.actions.push_back({ActionKind::File, static_cast<int32_t>(k)});
    }
    plan.actions.push_back({ActionKind::Shortcuts, -1});
    plan.actions.push_back({ActionKind::Settings, -1});
    plan.actions.push_back({ActionKind::Register, -1});
    return plan;
}
