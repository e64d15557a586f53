#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/PickerView.h"

namespace tvk {

// The action sheet carrying a one-column picker of amounts, without a cancel button: "完成" hands back
// the chosen row and its amount. The picker is the sheet's content, so it lives as long as the sheet.
class CashAmountPickerSheet : public ui::PickerView, public ui::PickerViewDataSource,
                              public ui::PickerViewDelegate, public ui::ActionSheetDelegate {
  public:
    using DoneBlock = std::function<void(int row, int amount)>;

    static std::shared_ptr<ui::ActionSheet> show(ui::View& view, const std::string& title,
                                                 std::vector<int> amounts, int startRow, DoneBlock done);

    using ui::PickerView::PickerView;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(amounts_.size()); }
    std::string titleForRow(ui::PickerView&, int row, int) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  private:
    std::vector<int> amounts_;
    DoneBlock done_;
};

}  // namespace tvk
