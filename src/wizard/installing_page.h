// The Installing page: runs the installation's steps, one per tick of its
// timer, and shows their progress in its controls.
#pragma once

#include <windows.h>

#include "integration/install_step.h"

constexpr UINT_PTR kInstallTimerId = 391;
constexpr UINT kInstallTimerIntervalMs = 10;

/// The Installing page's controls as the installation's progress: the wizard's page, or the same page in the
/// window that "/passive" shows. A null page shows nothing. Messages go to the user in a message box.
class InstallingPageProgress final : public InstallProgress {
public:
    explicit InstallingPageProgress(HWND page);
    /// Gives the page's progress bar the range of the positions, once before the steps.
    static void SetUpBar(HWND page);

    void ShowActivity(const char* caption, const char* detail) override;
    void ShowCaption(const char* caption) override;
    void ShowPosition(int32_t position) override;
    void Refresh() override;
    /// Ends the page's timer.
    void StopPacing() override;
    void Tell(const char* message) override;

private:
    HWND page_;
};

