#include "widgets/BlockAlerts.h"

#include <memory>

#include "platform/base/Testing.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

namespace tvk {

namespace {

// Both dialogs only keep their delegate weakly, so one shared delegate per kind lives for the run and
// holds the pending block; the showing view need not outlive the answer.
class PendingBlocks : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
  public:
    ButtonIndexBlock alertBlock;
    ButtonIndexBlock sheetBlock;

    void alertViewClickedButtonAtIndex(ui::AlertView&, int index) override { call(alertBlock, index); }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index) override { call(sheetBlock, index); }

  private:
    static void call(const ButtonIndexBlock& block, int index) {
        // A copy: the block may show another dialog and replace itself.
        if (ButtonIndexBlock run = block) run(index);
    }
};

std::shared_ptr<PendingBlocks> pending() { return base::sharedInstance<PendingBlocks>(); }

}  // namespace

void showAlertViewWithBlock(ui::View&, ButtonIndexBlock block, const std::string& title,
                            const std::string& message, const std::string& cancelButtonTitle,
                            const std::vector<std::string>& otherButtonTitles) {
    auto blocks = pending();
    blocks->alertBlock = std::move(block);
    auto alert = ui::AlertView::make(title, message, std::weak_ptr<ui::AlertViewDelegate>(blocks),
                                     cancelButtonTitle, otherButtonTitles);
    alert->show();
}

void showAlertViewWithMessage(ui::View& view, const std::string& message, ButtonIndexBlock block) {
    showAlertViewWithBlock(view, std::move(block), "", message, "确定");
}

void showActionSheetWithBlock(ui::View& view, ButtonIndexBlock block, const std::string& title,
                              const std::optional<std::string>& cancelButtonTitle,
                              const std::optional<std::string>& destructiveButtonTitle,
                              const std::vector<std::string>& otherTitles) {
    auto blocks = pending();
    blocks->sheetBlock = std::move(block);
    auto sheet = ui::ActionSheet::make(title, std::weak_ptr<ui::ActionSheetDelegate>(blocks),
                                       cancelButtonTitle, destructiveButtonTitle, otherTitles);
    sheet->showInView(view);
}

}  // namespace tvk
