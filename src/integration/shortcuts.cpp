#include "integration/shortcuts.h"

#include <shlobj.h>

#include "foundation/folders.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/install_footprint.h"
#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "foundation/run_log.h"
#include "foundation/win_handles.h"
#include "integration/contained_folders.h"

namespace {

constexpr const char kOldLinkName[] = "Korvane & Scheduler";

struct Targets {
    SetupString application;
    SetupString manual;
    SetupString guide;
    SetupString uninstaller;
};

Targets BuildTargets(const char* programFolder) {
    const SetupString folder = WithTrailingSeparator(programFolder);
    return {Concat(folder, product::kMainExecutable), Concat(folder, product::kManualPage),
            Concat(folder, product::kQuickSetupPage), Concat(folder, product::kUninstaller)};
}

// The targets of the links being made, and those an earlier installation in another folder made.
struct LinkTargets {
    explicit LinkTargets(const char* programFolder_) : programFolder(programFolder_) {}

    const char* programFolder;
    Targets current = BuildTargets(programFolder);
    // Still the earlier installation's record: the settings step comes after this one.
    SetupString earlierFolder = ReadSetting(HKEY_CURRENT_USER, "InstallFolder", "");
    Targets earlier = BuildTargets(earlierFolder.c_str());

    const char* Earlier(SetupString Targets::*target) const {
        return earlierFolder.Empty() ? nullptr : (earlier.*target).c_str();
    }
};

// Whether the link at `path` may be replaced or removed: nothing is there, or its target lies in the folder
// being installed, or is the same link's target in the earlier installation's folder. The link of another
// program with the same generic name ("Uninstall.lnk" in a Start Menu folder it shares) stays as it is.
bool MayReplaceLink(const char* path, const LinkTargets& targets, SetupString Targets::*target) {
    if (OwnerOfLink(path, targets.programFolder, targets.Earlier(target)) != LinkOwner::Other) return true;
    SetupString line;
    line.Format("kept the link of another program: %s", path);
    LogRunLine(line.c_str());
    return false;
}

void DeleteOwnLink(const char* path, const LinkTargets& targets, SetupString Targets::*target) {
    if (MayReplaceLink(path, targets, target)) DeleteFileA(path);
}

void CreateOwnLink(const char* path, const LinkTargets& targets, SetupString Targets::*target) {
    if (MayReplaceLink(path, targets, target)) CreateShortcutFile(path, (targets.current.*target).c_str());
}

// "folder" + "name.lnk"; `folder` ends with a separator.
SetupString LinkPath(const char* folder, const char* name) {
    SetupString path;
    path.Format("%s%s.lnk", folder, name);
    return path;
}

// The Start Menu folder's links, with their targets.
struct FixedLink {
    const char* name;
    SetupString Targets::*target;
};
const FixedLink kStartMenuLinks[] = {
    {product::kName, &Targets::application},
    {footprint::kManualLink, &Targets::manual},
    {footprint::kGuideLink, &Targets::guide},
    {footprint::kUninstallLink, &Targets::uninstaller},
};

// A recorded folder outside the Programs folder, or in Startup, is left alone: its links are not ours.
void RemoveOldStartMenuFolder(const LinkTargets& targets) {
    const SetupString recorded = ReadSetting(HKEY_CURRENT_USER, footprint::kStartMenuRecord, "");
    if (recorded.Empty() || !IsOwnStartMenuFolder(recorded.c_str())) return;
    const SetupString folder = WithTrailingSeparator(recorded.c_str());
    DeleteOwnLink(LinkPath(folder.c_str(), kOldLinkName).c_str(), targets, &Targets::application);
    for (const FixedLink& link : kStartMenuLinks)
        DeleteOwnLink(LinkPath(folder.c_str(), link.name).c_str(), targets, link.target);
    if (RemoveEmptyFolder(folder.c_str()))
        WriteSetting(HKEY_CURRENT_USER, footprint::kStartMenuRecord, "");
}

void CreateStartMenuFolder(const InstallChoices& choices, const LinkTargets& targets) {
    const char* folder = choices.StartMenuPath.c_str();
    if (choices.CreateStartMenuFolder != 1 || !IsOwnStartMenuFolder(folder)) return;
    CreateFolderChain(folder);
    for (const FixedLink& link : kStartMenuLinks)
        CreateOwnLink(LinkPath(folder, link.name).c_str(), targets, link.target);
    WriteSetting(HKEY_CURRENT_USER, footprint::kStartMenuRecord, folder);
}

// The application's link in a shell folder (desktop or Quick Launch): the old-named link is removed, then
// the product's link is created or, when not wanted, removed as well.
struct ShellFolderLink {
    int csidl;
    const char* subfolder;  // below the shell folder, ending with a separator
    const int32_t* wanted;
};

void UpdateShellFolderLink(IMalloc* allocator, const ShellFolderLink& link, const LinkTargets& targets) {
    win::ShellMemory<ITEMIDLIST> items(allocator);
    if (FAILED(SHGetSpecialFolderLocation(nullptr, link.csidl, items.Receive()))) return;
    char path[MAX_PATH] = "";
    if (SHGetPathFromIDListA(items.Get(), path)) {
        const SetupString folder = Concat(WithTrailingSeparator(path), link.subfolder);
        DeleteOwnLink(LinkPath(folder.c_str(), kOldLinkName).c_str(), targets, &Targets::application);
        const SetupString current = LinkPath(folder.c_str(), product::kName);
        if (*link.wanted == 1) {
            CreateFolderChain(current.c_str());
            CreateOwnLink(current.c_str(), targets, &Targets::application);
        } else {
            DeleteOwnLink(current.c_str(), targets, &Targets::application);
        }
    }
}

}  // namespace

void CreateShortcutFile(const char* linkPath, const char* targetPath) {
    win::ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.ReceiveVoid())))
        return;
    link->SetPath(targetPath);
    win::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid()))) return;
    WCHAR widePath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) == 0) return;
    file->Save(widePath, TRUE);
}

int InstallShortcutsStep(const InstallStepContext& step) {
    const InstallChoices& choices = step.session.choices;
    step.ShowActivity("Installing data folder...", "");
    step.cancellable = 0;
    CreateFolderChain(WithTrailingSeparator(choices.DataFolder.c_str()).c_str());
    if (!PathExists(choices.DataFolder.c_str())) {
        step.error.Format("ERROR: Cannot create the recording & data files folder:\n\n%s", choices.DataFolder.c_str());
        return 0;
    }
    step.ShowCaption("Installing shortcuts...");
    const LinkTargets targets(choices.InstallFolder.c_str());
    RemoveOldStartMenuFolder(targets);
    CreateStartMenuFolder(choices, targets);

    win::ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Receive()))) return 1;
    const ShellFolderLink links[] = {
        {CSIDL_DESKTOPDIRECTORY, "", &choices.DesktopIcon},
        {CSIDL_APPDATA, footprint::kQuickLaunchFolder, &choices.QuickLaunchIcon},
    };
    for (const ShellFolderLink& link : links) UpdateShellFolderLink(allocator.Get(), link, targets);
    return 1;
}
