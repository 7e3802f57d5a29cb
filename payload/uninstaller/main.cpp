// uninst_kvr.exe: removes Korvane for the current user.
//
//   uninst_kvr.exe [/S]
//       Run from the program folder (Add/Remove Programs, the Start Menu). Asks
//       for confirmation unless /S is given (the setup's request to close
//       running programs ends the question unanswered). Then it takes the lock
//       that every setup takes too, so that no setup works on the installation
//       meanwhile, and removes the package's files but its own, kvr.exe last.
//       A running program cannot delete its own file: once everything else is
//       gone it hands the rest to a copy of itself in a new folder of its own
//       below the temporary folder, which inherits the lock, and ends. The exit
//       code says what happened (see kExit... below).
//   uninst_kvr.exe /finish FOLDER /waitfor HANDLE [/S]
//       The temporary copy: waits for the process HANDLE (inherited) to end,
//       deletes its file from FOLDER, the folders left empty, then the
//       shortcuts, the settings and, last, the uninstall entry; then its own
//       file and folder. A setup started meanwhile waits for it. A folder that
//       a copy could not remove is swept by the next setup or uninstaller.
//
// Only what the setup installed goes: the package's files by name (the program
// folder may be one the user chose and may hold the user's own files), the
// folders that become empty, the shortcuts, the uninstall entry and the values
// the setup wrote. The data folder with the recordings is never touched. A file
// that cannot be deleted keeps the rest of the installation as it is, kvr.exe,
// the settings and the uninstall entry included, so that running the
// uninstaller again finishes the work.
//
// Nothing at all goes unless FOLDER is the program folder the setup recorded
// and holds the original of the running uninstaller and kvr.exe (or no file of
// the package but the uninstaller: a removal whose last step did not happen):
// a record that names another folder could name one full of the user's own
// files. The Start Menu links go only from a folder below the Programs folder
// and outside Startup, and only those that lead into the program folder: a
// folder there may be shared with another program, whose "Uninstall.lnk" stays.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/payload_common.h"
#include "engine/fresh_folder.h"
#include "foundation/folders.h"
#include "foundation/portable/install_footprint.h"
#include "foundation/portable/path_text.h"
#include "foundation/portable/product.h"
#include "foundation/system_library.h"
#include "integration/contained_folders.h"
#include "integration/installation_lock.h"
#include "integration/launch.h"
#include "integration/portable/uninstaller_copy_rules.h"
#include "integration/uninstaller_copies.h"

namespace {

// Stored names of the package, in package order, as the packer received them.
const char* const kPackageFiles[] = {
#include "package_files.inc"
};

constexpr char kCaption[] = "Korvane Uninstall";

// Running copies get this long to close; a file still in use gets this many more tries.
constexpr DWORD kCloseTimeoutMs = 5000;
constexpr int kDeleteTries = 20;
constexpr DWORD kDeleteRetryMs = 100;

// Exit codes.
constexpr int kExitRemoved = 0;       // everything went (the copy deletes this program's file and the entry)
constexpr int kExitFilesLeft = 1;     // files could not be deleted: the rest, the entry included, stays
constexpr int kExitRefused = 2;       // the recorded folders are not ours: nothing was removed
constexpr int kExitSetupRunning = 3;  // a setup or another uninstaller is at work: nothing was removed
constexpr int kExitDeclined = 4;      // the user answered No

bool g_silent = false;

void Tell(const std::string& text, UINT icon) {
    if (!g_silent) MessageBoxA(nullptr, text.c_str(), kCaption, MB_OK | icon);
}

std::string SpecialFolder(int csidl) {
    char path[MAX_PATH] = "";
    return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : "";
}

// The bytes of a file; false when it cannot be read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const win::FileHandle file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.HighPart != 0) return false;
    bytes.resize(size.LowPart);
    DWORD read = 0;
    return size.LowPart == 0 ||
           (ReadFile(file.Get(), &bytes[0], size.LowPart, &read, nullptr) && read == size.LowPart);
}

// True when `path` holds the bytes of the running program: the temporary copy is a copy of it.
bool IsOriginalOfThisProgram(const std::string& path) {
    std::string theirs;
    std::string ours;
    return ReadWholeFile(path, theirs) && ReadWholeFile(payload::ModulePath(), ours) && theirs == ours;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The names of the files the setup installs: the package's, and the second copy of the first.
std::vector<std::string> InstalledFileNames() {
    std::vector<std::string> names(std::begin(kPackageFiles), std::end(kPackageFiles));
    names.push_back(footprint::kSecondCodecProbe);
    return names;
}

bool IsNamed(const std::string& name, const char* other) { return lstrcmpiA(name.c_str(), other) == 0; }

// True when a file of the package other than the uninstaller is in `program_folder`.
bool HoldsPackageFiles(const std::string& program_folder) {
    for (const std::string& name : InstalledFileNames())
        if (!IsNamed(name, product::kUninstaller) && IsFile(payload::JoinPath(program_folder, name))) return true;
    return false;
}

// Why nothing may be removed from `program_folder`, or "" when the removal may go ahead.
std::string RefusalOf(const std::string& program_folder) {
    std::string recorded;
    {
        win::RegKey settings = payload::OpenUserKey(product::kSettingsKey, KEY_QUERY_VALUE);
        if (settings) payload::ReadString(settings.Get(), "InstallFolder", recorded);
    }
    if (recorded.empty()) return "No program folder of Korvane is recorded for this user.\n\nNothing was removed.";
    if (!IsSameFullPath(recorded.c_str(), program_folder.c_str()) ||
        !IsOriginalOfThisProgram(payload::JoinPath(program_folder, product::kUninstaller)))
        return "The recorded program folder does not hold this uninstaller:\n\n" + recorded +
               "\n\nNothing was removed.";
    if (!IsFile(payload::JoinPath(program_folder, product::kMainExecutable)) && HoldsPackageFiles(program_folder))
        return "The recorded program folder does not hold the program:\n\n" + recorded +
               "\n\nNothing was removed.";
    return std::string();
}

// Says why the removal from `program_folder` is refused, when it is; true then.
bool Refused(const std::string& program_folder) {
    const std::string reason = RefusalOf(program_folder);
    if (!reason.empty()) Tell(reason, MB_ICONERROR);
    return !reason.empty();
}

// Deletes a file, waiting a little for a program that is still closing.
bool DeleteWithRetry(const std::string& path) {
    for (int attempt = 0; attempt < kDeleteTries; ++attempt) {
        if (payload::DeleteFileForce(path)) return true;
        Sleep(kDeleteRetryMs);
    }
    return false;
}

// The package's sub-folders, deepest first ("Quick Setup\pics" before "Quick Setup").
std::vector<std::string> PackageFolders() {
    std::vector<std::string> folders;
    for (const char* name : kPackageFiles) {
        for (std::string folder = payload::FolderOf(name); !folder.empty(); folder = payload::FolderOf(folder))
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return CountPathSeparators(a.c_str()) > CountPathSeparators(b.c_str());
    });
    return folders;
}

// Removes the folders of the package that are left empty, and the program folder when nothing else is in it.
void RemoveEmptyProgramFolders(const std::string& program_folder) {
    for (const std::string& folder : PackageFolders())
        RemoveEmptyFolder(payload::JoinPath(program_folder, folder).c_str());
    RemoveEmptyFolder(program_folder.c_str());
}

// Removes the package's files but this program's own, and returns those left behind. kvr.exe, the sign that
// the folder is an installation, goes only once every other one has gone.
std::vector<std::string> RemoveProgramFiles(const std::string& program_folder) {
    std::vector<std::string> left;
    for (const std::string& name : InstalledFileNames()) {
        if (IsNamed(name, product::kUninstaller) || IsNamed(name, product::kMainExecutable)) continue;
        const std::string path = payload::JoinPath(program_folder, name);
        if (!DeleteWithRetry(path)) left.push_back(path);
    }
    const std::string program = payload::JoinPath(program_folder, product::kMainExecutable);
    if (left.empty() && !DeleteWithRetry(program)) left.push_back(program);
    RemoveEmptyProgramFolders(program_folder);
    return left;
}

// The Start Menu folder the setup recorded, when it is one where our links may be removed; "" otherwise.
std::string RecordedStartMenuFolder() {
    std::string folder;
    win::RegKey settings = payload::OpenUserKey(product::kSettingsKey, KEY_QUERY_VALUE);
    if (settings) payload::ReadString(settings.Get(), footprint::kStartMenuRecord, folder);
    return IsOwnStartMenuFolder(folder.c_str()) ? folder : std::string();
}

// Deletes the link at `path` when it leads into `program_folder`: another program's link of the same name
// (a Start Menu folder may be shared, and "Uninstall.lnk" is anybody's name) stays.
void DeleteOwnLink(const std::string& path, const std::string& program_folder) {
    if (OwnerOfLink(path.c_str(), program_folder.c_str()) == LinkOwner::Ours) DeleteWithRetry(path);
}

// The links are read through the shell's link object, which needs COM on this thread.
void RemoveShortcuts(const std::string& start_menu_folder, const std::string& program_folder) {
    const win::ComApartment com(win::ComApartment::Kind::Com);
    if (!start_menu_folder.empty()) {
        for (const char* link : footprint::kStartMenuLinks)
            DeleteOwnLink(payload::JoinPath(start_menu_folder, std::string(link) + ".lnk"), program_folder);
        RemoveEmptyFolder(start_menu_folder.c_str());
    }
    const std::string desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    const std::string application_link = std::string(product::kName) + ".lnk";
    if (!desktop.empty()) DeleteOwnLink(payload::JoinPath(desktop, application_link), program_folder);
    const std::string app_data = SpecialFolder(CSIDL_APPDATA);
    if (!app_data.empty())
        DeleteOwnLink(payload::JoinPath(app_data, footprint::kQuickLaunchFolder + application_link), program_folder);
}

void RemoveSettings() {
    {
        win::RegKey settings = payload::OpenUserKey(product::kSettingsKey, KEY_SET_VALUE);
        if (settings)
            for (const char* value : footprint::kSettingValues) RegDeleteValueA(settings.Get(), value);
    }
    payload::DeleteUserKeyIfEmpty(product::kSettingsKey);
    payload::DeleteUserKeyIfEmpty(product::kInstallerKey);  // the setup leaves it behind empty
    payload::DeleteUserKeyIfEmpty(footprint::kProductKey);
    payload::DeleteUserKeyIfEmpty(footprint::kVendorKey);
}

// What remains once the program files are gone: the shortcuts, the settings and, last, the uninstall entry,
// so that a removal cut short can be started again from Add/Remove Programs.
void RemoveRegistration(const std::string& program_folder) {
    RemoveShortcuts(RecordedStartMenuFolder(), program_folder);
    RemoveSettings();
    RegDeleteKeyA(HKEY_CURRENT_USER, product::kUninstallKey);
}

// Tells which files are left; the rest of the installation stays for the next run.
int ReportFilesLeft(const std::vector<std::string>& left) {
    std::string text = "Korvane could not be removed completely: these files could not be deleted:\n";
    for (const std::string& path : left) text += "\n" + path;
    Tell(text + "\n\nClose the programs that use them and run the uninstaller again.", MB_ICONWARNING);
    return kExitFilesLeft;
}

// Deletes this temporary copy once it has ended, and the folder made for it.
void DeleteOwnFileLater() {
    const std::string self = payload::ModulePath();
    const std::string folder = payload::FolderOf(self);
    const bool own_folder = IsUninstallerCopyFolderName(payload::NameOf(folder).c_str());
    if (StartCopyDeletion(self.c_str(), own_folder ? folder.c_str() : nullptr)) return;
    // Only administrators may have files deleted when the system next starts; for anybody else the next setup
    // or uninstaller sweeps the copy's folder.
    if (MoveFileExA(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) && own_folder)
        MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// The bytes of this program's own file; empty when it cannot be read.
std::string OwnFileBytes() {
    const win::FileHandle file(CreateFileA(payload::ModulePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD size = file ? GetFileSize(file.Get(), nullptr) : INVALID_FILE_SIZE;
    if (size == INVALID_FILE_SIZE) return std::string();
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), &bytes[0], size, &read, nullptr) || read != size) return std::string();
    return bytes;
}

// Starts the copy `copy_path` on `program_folder`, handing it this process to wait for and the lock (every
// inheritable handle goes with it).
bool StartTemporaryCopy(const std::string& copy_path, const std::string& program_folder, const char* current_folder) {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0))
        return false;
    const win::KernelHandle inherited(self);
    std::string command = "\"" + copy_path + "\" /finish " + payload::QuotedArgument(program_folder) + " /waitfor " +
                          std::to_string(reinterpret_cast<UINT_PTR>(self)) + (g_silent ? " /S" : "");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(copy_path.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, current_folder, &startup,
                        &process))
        return false;
    const win::KernelHandle thread(process.hThread);
    const win::KernelHandle child(process.hProcess);
    return true;
}

// Copies this program into a new folder of its own below the temporary folder and starts the copy on
// `program_folder`; nobody can change or replace the copy between its writing and its start. False when that
// cannot be done.
bool HandOverToTemporaryCopy(const std::string& program_folder) {
    char temp[MAX_PATH + 1] = "";
    if (!GetTempPathA(sizeof temp, temp)) return false;
    const std::string bytes = OwnFileBytes();
    SetupString folder;
    if (bytes.empty() || CreateFreshFolder(WithTrailingSeparator(temp), UninstallerCopyFolderName, folder))
        return false;
    const std::string copy_path = std::string(folder.c_str()) + "uninst_kvr.exe";
    win::FileHandle locked;
    const bool written = !WriteLockedFile(copy_path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<uint32_t>(bytes.size()), locked);
    const bool started = written && StartTemporaryCopy(copy_path, program_folder, temp);
    locked.Reset();
    if (!started) {
        DeleteFileA(copy_path.c_str());
        RemoveEmptyFolder(folder.c_str());
    }
    return started;
}

LRESULT CALLBACK CloseRequestProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (payload::HandleCloseRequest(message)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

// A hidden window of a class the setup waits for, while the program folder's copy asks or tells something before
// the removal: the setup's request to close running programs ends the box unanswered, and this file is free.
win::Window CloseRequestWindow(HINSTANCE instance) {
    payload::CloseMessage();  // registered before the window exists, so that no request is missed
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = CloseRequestProc;
    window_class.hInstance = instance;
    window_class.lpszClassName = product::kUninstallerWindowClass;
    RegisterClassA(&window_class);
    return win::Window(CreateWindowExA(0, product::kUninstallerWindowClass, kCaption, WS_POPUP, 0, 0, 0, 0, nullptr,
                                       nullptr, instance, nullptr));
}

// Value that follows `name` in the arguments, or "".
std::string ArgumentAfter(const std::vector<std::string>& args, const char* name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (lstrcmpiA(args[i].c_str(), name) == 0) return args[i + 1];
    return std::string();
}

// The temporary copy's part, once the program that started it has ended: its file, the folders, then the
// shortcuts, the settings and the uninstall entry.
int FinishRemoval(const std::string& program_folder, const std::string& waitfor) {
    if (!waitfor.empty()) {
        // A handle is pointer-sized: read it back as wide as it was written.
        const auto value = static_cast<UINT_PTR>(std::strtoull(waitfor.c_str(), nullptr, 10));
        const win::KernelHandle original(reinterpret_cast<HANDLE>(value));
        WaitForSingleObject(original.Get(), 10000);
    }
    // Asked again: the folder comes from a command line. A refused run keeps its own file, which need not be a
    // temporary copy.
    if (Refused(program_folder)) return kExitRefused;
    const std::string original = payload::JoinPath(program_folder, product::kUninstaller);
    const bool gone = DeleteWithRetry(original);
    RemoveEmptyProgramFolders(program_folder);
    if (gone) RemoveRegistration(program_folder);
    DeleteOwnFileLater();
    return gone ? kExitRemoved : ReportFilesLeft({original});
}

// The uninstaller run from the program folder.
int Uninstall(HINSTANCE instance) {
    const std::string program_folder = payload::FolderOf(payload::ModulePath());
    {
        const win::Window close_request = CloseRequestWindow(instance);
        if (Refused(program_folder)) return kExitRefused;
        if (!g_silent && MessageBoxA(nullptr,
                                     "Do you want to remove Korvane and all of its components from this computer?\n\n"
                                     "Your recordings in the data folder will be kept.",
                                     kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return kExitDeclined;
    }
    // Held by this program, then by the temporary copy, until the removal is over.
    UninstallerLock lock;
    if (!TakeUninstallerLock(lock)) {
        Tell("Korvane Setup or another uninstallation of Korvane is running.\n\nLet it finish, then run the "
             "uninstaller again.\n\nNothing was removed.",
             MB_ICONERROR);
        return kExitSetupRunning;
    }
    // Under the lock no temporary copy is alive: the folders of those that could not delete themselves go.
    if (lock.lock) SweepUninstallerCopies();
    // Asked again under the lock: a setup may have changed the record meanwhile.
    if (Refused(program_folder)) return kExitRefused;
    CloseRunningCopies(kCloseTimeoutMs);
    const std::vector<std::string> left = RemoveProgramFiles(program_folder);
    if (!left.empty()) return ReportFilesLeft(left);
    if (!HandOverToTemporaryCopy(program_folder))
        return ReportFilesLeft({payload::JoinPath(program_folder, product::kUninstaller)});
    Tell("Korvane has been removed from your computer.\n\nYour recordings are still in the data folder.",
         MB_ICONINFORMATION);
    return kExitRemoved;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    SuppressSystemErrorBoxes();
    RestrictDllSearchToSystem();
    const std::vector<std::string> args = payload::CommandLineArguments();
    g_silent = payload::HasFlag(args, "/S");
    const std::string finish_folder = ArgumentAfter(args, "/finish");
    if (!finish_folder.empty()) return FinishRemoval(finish_folder, ArgumentAfter(args, "/waitfor"));
    return Uninstall(instance);
}
