#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace tvk {

// Reports the index of the tapped button.
using ButtonIndexBlock = std::function<void(int buttonIndex)>;

// The system alert with the cancel button first (index 0) and the others after it. One block is
// pending for all alerts: a second alert shown before the first is answered takes the first's answer.
void showAlertViewWithBlock(ui::View& view, ButtonIndexBlock block, const std::string& title,
                            const std::string& message, const std::string& cancelButtonTitle,
                            const std::vector<std::string>& otherButtonTitles = {});
// No title, one "确定" button (index 0).
void showAlertViewWithMessage(ui::View& view, const std::string& message, ButtonIndexBlock block);

// The system action sheet shown in the view: the destructive button (when given), the others, then the
// cancel button (when given). One block is pending for all action sheets.
void showActionSheetWithBlock(ui::View& view, ButtonIndexBlock block, const std::string& title,
                              const std::optional<std::string>& cancelButtonTitle,
                              const std::optional<std::string>& destructiveButtonTitle,
                              const std::vector<std::string>& otherTitles);

}  // namespace tvk
