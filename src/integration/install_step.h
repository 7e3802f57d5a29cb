// What each installation step is handed: the session it works on and the
// progress it reports to. The steps know no window: the wizard's Installing page
// and the unattended run each show the progress in their own way.
#pragma once

#include <cstdint>

#include "foundation/portable/setup_string.h"

struct InstallChoices;
struct StartupFacts;
struct InstallState;

/// Everything a run of the installation works on, one record handed to every step: what the user chose, what
/// start-up found, and the installation's own state (the package's archive, the step, the backups).
struct InstallSession {
    InstallChoices& choices;
    const StartupFacts& facts;
    InstallState& state;
};

/// Where the steps report, and the messages the installation shows.
class InstallProgress {
public:
    /// The current activity: caption ("&&" shows one "&") and detail.
    virtual void ShowActivity(const char* caption, const char* detail) = 0;
    /// Changes the caption alone.
    virtual void ShowCaption(const char* caption) = 0;
    /// The position of the progress, 0..256.
    virtual void ShowPosition(int32_t position) = 0;
    /// Has what was shown drawn now, before a long action that lets no message through (the rollback).
    virtual void Refresh() = 0;
    /// No further step is due: the pacing of the steps, if any, ends.
    virtual void StopPacing() = 0;
    /// A message about the installation that the user must see (an error, or a warning after a step).
    virtual void Tell(const char* message) = 0;

protected:
    ~InstallProgress() = default;
};

/// Progress that shows nothing: for the steps run where nobody watches (the tests, a recovery).
class SilentProgress : public InstallProgress {
public:
    void ShowActivity(const char*, const char*) override {}
    void ShowCaption(const char*) override {}
    void ShowPosition(int32_t) override {}
    void Refresh() override {}
    void StopPacing() override {}
    void Tell(const char*) override {}
};

/// Progress that shows no steps but tells its messages in the setup's message box (which the unattended run
/// records in its log): for the work done before the steps, the removal of an earlier version.
class MessagesOnlyProgress final : public SilentProgress {
public:
    void Tell(const char* message) override;
};

/// A step returns 1 on success or 0 with its message in `error`. A step that succeeds but leaves a message
/// asks the driver to show it as a warning.
struct InstallStepContext {
    InstallSession& session;
    InstallProgress& progress;
    SetupString& error;     ///< the step's message
    int32_t& glitchReport;  ///< set to ask for the vendor's feedback page
    int32_t& cancellable;   ///< set to 0 once Cancel must be refused: from the shortcut step on

    void ShowActivity(const char* caption, const char* detail) const { progress.ShowActivity(caption, detail); }
    void ShowCaption(const char* caption) const { progress.ShowCaption(caption); }
};
