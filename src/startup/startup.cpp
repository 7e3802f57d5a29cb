#include "startup/startup.h"

#include <cstdlib>
#include <new>
#include <commctrl.h>

#include "engine/install_journal.h"
#include "engine/portable/install_state.h"
#include "foundation/globals.h"
#include "foundation/message_box.h"
#include "foundation/portable/install_choices.h"
#include "foundation/portable/product.h"
#include "foundation/registry.h"
#include "foundation/run_log.h"
#include "foundation/system_library.h"
#include "foundation/system_version.h"
#include "foundation/win_handles.h"
#include "integration/folder_probes.h"
#include "integration/installation_lock.h"
#include "integration/launch.h"
#include "integration/uninstaller_copies.h"
#include "resources/resource.h"
#include "startup/command_line.h"
#include "startup/unattended.h"
#include "wizard/pages.h"
#include "wizard/wizard.h"

namespace {

void SeedRandomNumbers() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME asFileTime;
    if (SystemTimeToFileTime(&now, &asFileTime))
        std::srand(asFileTime.dwLowDateTime);
    else
        std::srand(static_cast<unsigned>(now.wSecond) * (now.wMilliseconds + 1u));
}

// What the wizard needs loaded while it runs; released when this goes out of scope.
struct InterfaceResources {
    win::Library commonControls;  // kept loaded, so that the classes registered stay registered
    win::Library richEdit1;
    win::Library richEdit2;
    win::ComApartment ole;
    win::Icon icons[4];

    HICON LoadOwnIcon(int slot, int id) {
        icons[slot].Reset(static_cast<HICON>(
            LoadImageA(g_setup.instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
        return icons[slot].Get();
    }

    // What the sheet and its first page need.
    void PrepareFrame() {
        commonControls.Reset(LoadCommonControls());
        RegisterCommonControlClasses(commonControls.Get());
        g_setup.setupIcon = LoadOwnIcon(0, IDI_SETUP);
        g_setup.destinationIcon = LoadOwnIcon(1, IDI_DESTINATION);
        g_setup.startMenuIcon = LoadOwnIcon(2, IDI_STARTMENU);
        g_setup.dataFolderIcon = LoadOwnIcon(3, IDI_DATAFOLDER);
    }

    // What the later pages need (the License page's rich edit box, the folder browser, the shortcuts); 0 when
    // neither rich-edit library loads.
    int PrepareLaterPages() {
        // 2.0 first: the 1.0 library imports it by name.
        richEdit2.Reset(LoadSystemLibrary("Riched20.dll"));
        richEdit1.Reset(LoadSystemLibrary("Riched32.dll"));
        ole.Enter(win::ComApartment::Kind::Ole);
        return richEdit1 || richEdit2 ? 1 : 0;
    }

    ~InterfaceResources() {
        for (win::Icon& icon : icons) icon.Reset();
        g_setup.setupIcon = g_setup.destinationIcon = g_setup.startMenuIcon = g_setup.dataFolderIcon = nullptr;
        ole.Reset();        // the reverse of the order of preparation
        richEdit1.Reset();  // 1.0 before 2.0
        richEdit2.Reset();
        commonControls.Reset();
    }
};

void Refuse(const char* text) { SetupMessageBox(text, kBoxError, nullptr); }

// The installed copy is newer: offer to run it instead of installing.
void OfferInstalledVersion() {
    SetupString question;
    question.Format(
        "Newer version of the program was detected installed on this system...\n(This setup installs version %s "
        "only.)\n\nDo you want to run the installed program?",
        product::kVersion);
    if (SetupMessageBox(question.c_str(), kBoxErrorYesNo, nullptr) != IDYES) return;
    if (LaunchInstalledProgram(nullptr)) return;
    SetupMessageBox(
        "Cannot run installed program.\nConnect to the Internet and click OK. The installation will open the web "
        "site for you to download the latest version of the program.",
        kBoxError, nullptr);
    OpenWebPage(product::kDownloadPage, true);
}

}  // namespace

int ProbeCapabilities(int* disagreement) {
    int verdict = -1;  // undetermined
    OSVERSIONINFOA info;
    if (QuerySystemVersion(info)) verdict = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const int heapLock = GetModuleHandleA("ntdll.dll") != nullptr && kernel != nullptr &&
                         GetProcAddress(kernel, "HeapLock") != nullptr;
    if (disagreement != nullptr) *disagreement = 0;
    if (verdict < 0) return heapLock;
    if (disagreement != nullptr) *disagreement = verdict != heapLock;
    return verdict;
}

namespace {

// A wizard run ends with 0 whatever happened; an unattended one says how it ended.
struct RunOutcome {
    bool unattended;
    int Code(int code) const { return unattended ? code : 0; }
};

// True when the system is one the setup refuses (the user has been told).
bool RefuseUnsupportedSystem() {
    OSVERSIONINFOA version;
    if (!QuerySystemVersion(version) || !IsRefusedSystem(version.dwPlatformId, version.dwMajorVersion)) return false;
    Refuse("ERROR: This version of operating system is not supported...\n\n(The program can be installed on "
           "Windows 2000/XP/Vista/7 and later OS.)");
    return true;
}

// The machine-wide write probe is not among them: it loads the shell, and the wizard needs its answer only
// once the Destination page is left, so it runs after the first page shows.
void EstablishStartupFacts(StartupFacts& facts) {
    SeedRandomNumbers();
    int disagreement = 0;
    facts.NtFamilySystem = (ProbeCapabilities(&disagreement) == 1 && disagreement == 0) ? 1 : 0;
}

// With the setup's lock held: the folders of uninstaller copies that could not delete themselves go (without
// the lock, as when the mutex could not be made, a copy may be at work), and a journal left in place belongs to
// a run that died.
void CleanUpAfterEarlierRuns(const SetupLock& lock, const InstallChoices& choices) {
    if (lock.lock) SweepUninstallerCopies();
    SetupString recovered;
    if (RecoverInterruptedInstallation(recovered, choices.TempFolder.c_str(), nullptr) && !recovered.Empty())
        SetupMessageBox(recovered.c_str(), kBoxInformation, nullptr);
}

// True when the installed version is newer than this setup's; `found` tells whether one is recorded at all.
bool NewerVersionInstalled(bool& found) {
    SetupString setupVersion(product::kVersion);
    RegistryRead status = RegistryRead::Absent;
    SetupString installedVersion = ReadSetting(HKEY_CURRENT_USER, "ver", "0", &status);
    KeepVersionChars(setupVersion);
    KeepVersionChars(installedVersion);
    found = status == RegistryRead::Read;
    return setupVersion.CompareVersion(installedVersion.c_str()) == 1;
}

// The wizard shows as soon as its frame and first page are ready; the rest of start-up runs while the Welcome
// page is read.
void RunWizard(InstallSession& session, StartupFacts& facts) {
    InterfaceResources resources;
    resources.PrepareFrame();
    MarkStartupPhase("frame prepared");
    const WizardPages pages(session, [&resources, &facts] {
        facts.MachineWriteAccess = ProbeMachineWriteAccess();
        // Over the wizard, which is on screen by now.
        if (resources.PrepareLaterPages() == 0) SetupMessageBox("Failed to initialize the installer", kBoxError);
        MarkStartupPhase("later pages prepared");
    });
    ShowWizard(pages.Table(), pages.Count());
}

// The setup once its command line is known.
int RunRequest(const CommandLineRequest& request) {
    const RunOutcome outcome{request.mode != SetupMode::Wizard};
    if (!request.logFile.Empty() && !OpenRunLog(request.logFile.c_str()) && outcome.unattended)
        return kExitFolderRefused;
    if (outcome.unattended) AnswerMessagesUnattended();
    if (RefuseUnsupportedSystem()) return outcome.Code(kExitUnsupportedSystem);
    MarkStartupPhase("system checked");
    // What this run works on, from here to its end: the choices, what start-up finds, the installation's state.
    InstallChoices choices;
    StartupFacts facts;
    InstallState state;
    InstallSession session{choices, facts, state};
    if (ActOnCommandLine(request, choices)) return 0;
    EstablishStartupFacts(facts);

    // Held until the process ends; an uninstaller finishing its work is waited for.
    SetupLock mutex = TakeSetupLock(kUninstallerWaitMs, [] { LogRunLine("waiting for the uninstaller to finish"); });
    if (mutex.refused) {
        Refuse("Another instance of this Setup is already running.");
        return outcome.Code(kExitAnotherSetup);
    }
    MarkStartupPhase("setup lock taken");
    CleanUpAfterEarlierRuns(mutex, choices);
    MarkStartupPhase("earlier runs cleaned up");

    bool previousFound = false;
    if (NewerVersionInstalled(previousFound)) {
        if (outcome.unattended) {
            LogRunLine("a newer version is installed: nothing done");
            return kExitNewerInstalled;
        }
        OfferInstalledVersion();
        mutex.lock.Detach();  // released by the process ending
        return 0;
    }
    facts.PreviousInstallFound = previousFound ? 1 : 0;
    MarkStartupPhase("installed version compared");
    if (outcome.unattended) {
        facts.MachineWriteAccess = ProbeMachineWriteAccess();
        return RunUnattendedInstallation(request, session);
    }
    RunWizard(session, facts);
    return 0;
}

}  // namespace

int RunSetup(HINSTANCE instance, const char* commandTail) {
    g_setup.instance = instance;
    g_setup.wizardWindow = nullptr;
    SetupMode mode = SetupMode::Wizard;
    try {
        const CommandLineRequest request = InterpretCommandLine(commandTail);
        mode = request.mode;
        MarkStartupPhase("command line read");
        return RunRequest(request);
    } catch (int) {
        // The text type ran out of memory (or was handed a bad position) outside the unpacking step.
    } catch (const std::bad_alloc&) {
    }
    // Telling takes a little memory too; without it the exit code still says what happened.
    try {
        SetupMessageBox("ERROR: Not enough memory to continue the installation.", kBoxError, nullptr);
    } catch (...) {
    }
    // A deployment tool must not take this for an installation.
    return mode == SetupMode::Wizard ? 0 : kExitOutOfMemory;
}
