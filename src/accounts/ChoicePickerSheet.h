#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/PickerView.h"

namespace tvk {

// The action sheet carrying a one-column picker over a table of choices, without a cancel button:
// "完成" hands back the chosen row. The picker is the sheet's content, so it lives as long as the sheet.
class ChoicePickerSheet : public ui::PickerView,
                          public ui::PickerViewDataSource,
                          public ui::PickerViewDelegate,
                          public ui::ActionSheetDelegate {
  public:
    using DoneBlock = std::function<void(int row, const std::string& text)>;

    static std::shared_ptr<ui::ActionSheet> show(ui::View& view, const std::string& title,
                                                 std::vector<std::string> choices, int startRow,
                                                 DoneBlock done);

    using ui::PickerView::PickerView;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(choices_.size()); }
    std::string titleForRow(ui::PickerView&, int row, int) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  private:
    std::vector<std::string> choices_;
    DoneBlock done_;
};

}  // namespace tvk
