#include "platform/ui/ActionSheet.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Testing.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

std::vector<std::shared_ptr<ActionSheet>>& shown() {
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    static std::once_flag once;
    std::call_once(once, [] { base::testing::registerReset([] { shown().clear(); }); });
    return sheets;
}

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               std::vector<std::string> otherButtonTitles) {
    auto sheet = std::make_shared<ActionSheet>();
    sheet->title_ = std::move(title);
    sheet->delegate_ = std::move(delegate);
    if (destructiveButtonTitle)
        sheet->destructiveIndex_ = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles) sheet->addButtonWithTitle(std::move(t));
    if (cancelButtonTitle) sheet->cancelIndex_ = sheet->addButtonWithTitle(std::move(*cancelButtonTitle));
    return sheet;
}

int ActionSheet::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return static_cast<int>(buttons_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttons_[index] : std::string();
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    }
    return -1;
}

void ActionSheet::showInView(View& view) {
    shownIn_ = view.weak_from_this();
    shownInRaw_ = &view;
    if (isVisible()) return;
    shown().push_back(shared_from_this());
}

View* ActionSheet::shownInView() const { return shownIn_.expired() ? nullptr : shownInRaw_; }

bool ActionSheet::isVisible() const {
    auto& list = shown();
    return std::any_of(list.begin(), list.end(), [&](auto& s) { return s.get() == this; });
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    auto self = shared_from_this();
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (auto* d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

bool ActionSheet::tapButton(int index) {
    if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
    auto self = shared_from_this();
    if (auto* d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool ActionSheet::tapButton(const std::string& title) {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it != buttons_.end() && tapButton(static_cast<int>(it - buttons_.begin()));
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() { return shown(); }

std::shared_ptr<ActionSheet> ActionSheet::topSheet() { return shown().empty() ? nullptr : shown().back(); }

}  // namespace ui
