#include "foundation/portable/install_choices.h"
#include "resources/resource.h"
#include "wizard/page_support.h"
#include "wizard/pages.h"
#include "wizard/portable/ready_summary.h"
#include "wizard/wizard.h"

namespace {

class ReadyPage final : public WizardPageBase {
public:
    // Rebuilt on every visit so that it shows what the earlier pages stored last.
    INT_PTR OnSetActive(HWND page) override {
        SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        SetDlgItemTextA(page, IDC_READY_SUMMARY, ReadySummary(g_choices).c_str());
        return AnswerNotification(page, 0);
    }
};

}  // namespace

WizardPageBase& ReadyPageObject() {
    static ReadyPage page;
    return page;
}
