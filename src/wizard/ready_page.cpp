#include "foundation/portable/install_choices.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/portable/ready_summary.h"
#include "wizard/wizard.h"

namespace {

class ReadyPage final : public WizardPageBase {
public:
    using WizardPageBase::WizardPageBase;

    // Rebuilt on every visit so that it shows what the earlier pages stored last.
    INT_PTR OnSetActive(HWND page) override {
        SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        SetDlgItemTextA(page, IDC_READY_SUMMARY, ReadySummary(session_.choices).c_str());
        return AnswerNotification(page, 0);
    }
};

}  // namespace

std::unique_ptr<WizardPageBase> MakeReadyPage(InstallSession& session) {
    return std::make_unique<ReadyPage>(session);
}
