#include "platform/ui/AlertView.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Testing.h"

namespace ui {

namespace {

// The platform keeps shown alerts alive; tests start without any.
std::vector<std::shared_ptr<AlertView>>& shown() {
    static std::vector<std::shared_ptr<AlertView>> alerts;
    static std::once_flag once;
    std::call_once(once, [] { base::testing::registerReset([] { shown().clear(); }); });
    return alerts;
}

}  // namespace

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->title_ = std::move(title);
    alert->message_ = std::move(message);
    alert->delegate_ = std::move(delegate);
    if (cancelButtonTitle) alert->cancelIndex_ = alert->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& t : otherButtonTitles) alert->addButtonWithTitle(std::move(t));
    return alert;
}

int AlertView::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return static_cast<int>(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttons_[index] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_) return i;
    }
    return -1;
}

void AlertView::show() {
    if (isVisible()) return;
    shown().push_back(shared_from_this());
}

bool AlertView::isVisible() const {
    auto& list = shown();
    return std::any_of(list.begin(), list.end(), [&](auto& a) { return a.get() == this; });
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    auto self = shared_from_this();
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    if (auto* d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

bool AlertView::tapButton(int index) {
    if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
    auto self = shared_from_this();
    if (auto* d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool AlertView::tapButton(const std::string& title) {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it != buttons_.end() && tapButton(static_cast<int>(it - buttons_.begin()));
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return shown(); }

std::shared_ptr<AlertView> AlertView::topAlert() { return shown().empty() ? nullptr : shown().back(); }

}  // namespace ui
