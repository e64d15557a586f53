#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/PickerView.h"

namespace tvk {

// The action sheet carrying a one-column picker over a list of rows, without a cancel button: "完成"
// hands back the chosen row and its text. The picker is the sheet's content, so it lives as long as the
// sheet.
class ActionSheetPicker : public ui::PickerView,
                          public ui::PickerViewDataSource,
                          public ui::PickerViewDelegate,
                          public ui::ActionSheetDelegate {
  public:
    using DoneBlock = std::function<void(int row, const std::string& text)>;

    static std::shared_ptr<ui::ActionSheet> show(ui::View& view, const std::string& title,
                                                 std::vector<std::string> rows, int startRow, DoneBlock done);

    using ui::PickerView::PickerView;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return static_cast<int>(rows_.size()); }
    std::string titleForRow(ui::PickerView&, int row, int) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  private:
    bool hasRow(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }

    std::vector<std::string> rows_;
    DoneBlock done_;
};

}  // namespace tvk
