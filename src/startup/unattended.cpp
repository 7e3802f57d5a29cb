#include "startup/unattended.h"

#include <windows.h>


#include "engine/install_driver.h"
#include "engine/package_resource.h"
#include "engine/portable/install_state.h"
#include "engine/portable/journal_text.h"
#include "engine/previous_version.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/run_log.h"
#include "foundation/system_library.h"
#include "foundation/win_handles.h"
#include "integration/contained_folders.h"
#include "integration/launch.h"
#include "integration/settings.h"
#include "resources/resource.h"
#include "wizard/folder_page.h"
#include "wizard/installing_page.h"
#include "wizard/pages.h"

namespace {

constexpr char kProgressClass[] = "KorvaneSetupProgress";

void Log(const char* format, const char* text) {
    SetupString line;
    line.Format(format, text);
    LogRunLine(line.c_str());
}

// The Installing page's controls in a small window of their own: all that "/passive" shows. Closing it asks
// for the installation to be cancelled (honoured while Cancel would be in the wizard).
class ProgressWindow {
public:
    explicit ProgressWindow(bool shown) {
        if (!shown) return;
        commonControls_ = win::Library(LoadCommonControls());
        RegisterCommonControlClasses(commonControls_.Get());
        WNDCLASSA frameClass = {};
        frameClass.lpfnWndProc = FrameProc;
        frameClass.hInstance = g_setup.instance;
        frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frameClass.lpszClassName = kProgressClass;
        RegisterClassA(&frameClass);
        frame_.Reset(CreateWindowExA(0, kProgressClass, product::kSetupCaption,
                                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                                     nullptr, nullptr, g_setup.instance, this));
        if (!frame_) return;
        HWND frame = frame_.Get();
        page_ = CreateDialogParamA(g_setup.instance, MAKEINTRESOURCEA(IDD_INSTALLING), frame, PageProc, 0);
        if (page_ != nullptr) {
            // The page is made for the wizard's frame: no caption and not disabled here.
            SetWindowLongPtrA(page_, GWL_STYLE, GetWindowLongPtrA(page_, GWL_STYLE) & ~(WS_CAPTION | WS_DISABLED));
            SetWindowPos(page_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
            RECT area;
            GetWindowRect(page_, &area);
            RECT outer = {0, 0, area.right - area.left, area.bottom - area.top};
            AdjustWindowRect(&outer, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE);
            SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                         SWP_NOMOVE | SWP_NOZORDER);
            ShowWindow(page_, SW_SHOW);
        }
        CenterWindow(frame, nullptr);
        ShowWindow(frame, SW_SHOW);
        UpdateWindow(frame);
    }
    ~ProgressWindow() {
        frame_.Reset();  // the page with it, before its class goes
        UnregisterClassA(kProgressClass, g_setup.instance);
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    HWND Page() const { return page_; }
    bool CancelRequested() const { return cancelRequested_; }

    /// Lets the window paint and answer between two steps.
    void Pump() const {
        MSG message;
        while (frame_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        if (message == WM_CLOSE) {
            if (auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
                self->cancelRequested_ = true;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

    win::Library commonControls_;
    win::Window frame_;
    HWND page_ = nullptr;
    bool cancelRequested_ = false;
};

// Checks and stores `folder` as the page's Next would; false (logged) when it is refused.
bool TakeFolder(const FolderPage& page, InstallSession& session, const SetupString& folder) {
    if (AcceptFolder(page, session, folder.c_str()) != FolderAnswer::Accepted) {
        Log("ERROR: folder refused: %s", folder.c_str());
        return false;
    }
    Log("folder: %s", folder.c_str());
    return true;
}

// The folder of a folder page: the one given, or what the page offers. When what it offers is an earlier
// installation's folder that no longer passes (a disk that is not plugged in, a network drive), the suggested
// folder instead, as the page then offers it. False when it is refused (the reason is in the log).
bool ChooseFolder(const FolderPage& page, InstallSession& session, const SetupString& given) {
    bool locked = false;
    const SetupString offered = OfferedFolder(page, session.facts, locked);
    if (locked && !given.Empty() && !IsSameFullPath(given.c_str(), offered.c_str())) {
        Log("ERROR: an earlier installation keeps its folder %s", offered.c_str());
        return false;
    }
    if (!given.Empty()) return TakeFolder(page, session, given);
    if (TakeFolder(page, session, offered)) return true;
    const SetupString suggested = page.suggestion(session.facts);
    if (IsSameFullPath(suggested.c_str(), offered.c_str())) return false;
    Log("taking the suggested folder instead: %s", suggested.c_str());
    return TakeFolder(page, session, suggested);
}

// What the log says when the actions of a kind begin, in the order of ActionKind.
const char* const kActionNames[] = {"preparing", "installing the files", "installing the data folder and shortcuts",
                                    "writing the settings", "registering the uninstallation"};

// Puts back what the steps did, as the wizard does, and logs every file that could not be put back as it
// was; true when all were.
bool AbandonAndLog(InstallSession& session, InstallProgress& progress) {
    const SetupString unrestored = AbandonInstallation(session, progress);
    if (!unrestored.Empty()) LogRunLine(unrestored.c_str());
    const std::vector<FileBackupRecord>& backups = session.state.backups;
    const SetupString leftovers = ListRollbackLeftovers(backups.data(), static_cast<int32_t>(backups.size()));
    if (leftovers.Empty()) return true;
    LogRunLine(leftovers.c_str());
    return false;
}

// The code of a run that failed or was cancelled, once it has been rolled back.
int RolledBackCode(InstallSession& session, InstallProgress& progress, int cleanCode) {
    if (AbandonAndLog(session, progress)) {
        LogRunLine("rolled back");
        return cleanCode;
    }
    LogRunLine("ERROR: rolled back, but not every file could be put back as it was");
    return kExitNotRestored;
}

// The steps one after the other, with no timer in between; a failure rolls back exactly as in the wizard.
int RunInstallSteps(InstallSession& session, bool withProgress) {
    // Measured while the files are written, instead of in the settings step.
    CpuSpeedInAdvance cpuSpeed;
    const ProgressWindow window(withProgress);
    InstallingPageProgress::SetUpBar(window.Page());
    InstallingPageProgress progress(window.Page());
    InstallState& state = session.state;
    state.cancellable = 1;
    CloseRunningCopies(kCloseCopiesTimeoutMs);
    ResetInstallState(state);
    bool settingsFailed = false;
    bool registrationFailed = false;
    const PlannedAction* shown = nullptr;
    for (;;) {
        const PlannedAction* action = state.DueAction();
        // Nothing due before the registration has run: the plan is broken.
        if (action == nullptr) return RolledBackCode(session, progress, kExitRolledBack);
        const ActionKind kind = action->kind;
        if (shown == nullptr || shown->kind != kind) LogRunLine(kActionNames[static_cast<int>(kind)]);
        shown = action;
        const bool last = kind == ActionKind::Register;
        SetupString error("");
        int32_t glitchReport = 0;
        if (!RunDueInstallStep(session, progress, error, glitchReport)) {
            LogRunLine(error.c_str());
            return RolledBackCode(session, progress, kExitRolledBack);
        }
        if (!error.Empty()) {
            // The steps that go on after a failure of theirs: the settings and the uninstall entry.
            LogRunLine(error.c_str());
            (kind == ActionKind::Settings ? settingsFailed : registrationFailed) = true;
        }
        if (last) break;
        window.Pump();
        if (window.CancelRequested() && state.cancellable) {
            LogRunLine("cancelled");
            return RolledBackCode(session, progress, kExitCancelled);
        }
    }
    ResetInstallState(state);
    if (settingsFailed) {
        LogRunLine("installed, but the settings could not be written");
        return kExitSettingsNotWritten;
    }
    LogRunLine(registrationFailed ? "installed, but not registered for uninstallation" : "installed");
    return registrationFailed ? kExitNotRegistered : kExitInstalled;
}

int RunUnattended(const CommandLineRequest& request, InstallSession& session) {
    LogRunLine(request.mode == SetupMode::Silent ? "installing without a window" : "installing with progress only");
    // A package damaged on its way here is refused before anything is touched, 1.2.2 included.
    if (CheckPackageResource(IDR_PACKAGE) != PackageOpening::Opened) {
        SetupMessageBox(kBrokenPackageText, kBoxError);
        return kExitDamagedPackage;
    }
    // The Welcome page's Next: running copies close, and version 1.2.2 goes first, without asking.
    CloseRunningCopies(kCloseCopiesTimeoutMs);
    if (DetectPreviousVersion(nullptr)) {
        int code = 0;
        MessagesOnlyProgress progress;
        if (!RemovePreviousVersion(progress, code)) {
            SetupString line;
            line.Format("ERROR: (%d) Unable to remove the previous version of the %s", code, product::kName);
            LogRunLine(line.c_str());
            const bool damaged = code == kRemovalNoResource || code == kRemovalBrokenArchive;
            return damaged ? kExitDamagedPackage : kExitOldVersionKept;
        }
        LogRunLine("previous version removed");
    }
    LogRunLine("license agreement accepted on the command line");
    InstallChoices& choices = session.choices;
    if (!ChooseFolder(DestinationPageDescription(), session, request.installFolder)) return kExitFolderRefused;
    if (request.noStartMenuFolder) {
        StoreNoStartMenuFolder(choices);
    } else if (AcceptStartMenuName(choices, ProposedStartMenuName()) != StartMenuAnswer::Stored) {
        LogRunLine("Start Menu shortcut cannot be created: going on without a Start Menu folder");
        StoreNoStartMenuFolder(choices);
    }
    if (!ChooseFolder(DataFolderPageDescription(), session, request.dataFolder)) return kExitFolderRefused;
    choices.DesktopIcon = request.desktopIcon ? 1 : 0;
    choices.QuickLaunchIcon = 0;
    return RunInstallSteps(session, request.mode == SetupMode::Passive);
}

}  // namespace

int RunUnattendedInstallation(const CommandLineRequest& request, InstallSession& session) {
    // The shortcuts are made through the shell's COM objects, as the wizard makes them after its OLE set-up.
    const win::ComApartment ole(win::ComApartment::Kind::Ole);
    return RunUnattended(request, session);
}
