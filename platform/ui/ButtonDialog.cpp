/*
 * Keeps every presented dialog in one static list of shared pointers, so a shown dialog stays
 * alive and being listed is what counts as visible. present lists it once and, when there is a
 * host window, puts a DialogView in that window. tapButton reports the index through clicked and
 * then goes through dismissWithClickedButtonIndex, which unlists the dialog, removes its view
 * (after an animation when asked) and reports dismissed.
 */
#include "platform/ui/ButtonDialog.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Testing.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/Window.h"

namespace ui {

// The platform keeps shown dialogs alive; tests start without any.
std::vector<std::shared_ptr<ButtonDialog>>& ButtonDialog::shown() {
    static std::vector<std::shared_ptr<ButtonDialog>> dialogs;
    static std::once_flag once;
    // The reset hook is registered only on the first call, so each test reset empties the list and
    // no second hook is ever added.
    std::call_once(once, [] { base::testing::registerReset([] { shown().clear(); }); });
    return dialogs;
}

int ButtonDialog::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    // A button's index is its position in the order of adding: the third button added gets 2.
    return static_cast<int>(buttons_.size()) - 1;
}

std::string ButtonDialog::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttons_[index] : std::string();
}

int ButtonDialog::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    }
    return -1;
}

void ButtonDialog::present() {
    if (isVisible()) return;
    // Listing comes before the view, so with no host window the dialog still counts as visible.
    // shared_from_this requires that the dialog is already owned by a shared_ptr.
    shown().push_back(shared_from_this());
    if (Window* window = hostWindow()) {
        view_ = DialogView::make(*this, window->bounds());
        window->addSubview(view_);
        view_->animateIn();
    }
}

bool ButtonDialog::isVisible() const {
    auto& list = shown();
    return std::any_of(list.begin(), list.end(), [&](auto& d) { return d.get() == this; });
}

void ButtonDialog::dismissWithClickedButtonIndex(int index, bool animated) {
    // Holding self keeps the dialog alive after it leaves the list, until dismissed has run.
    auto self = shared_from_this();
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    // Moving view_ out empties the member before any animation starts; the lambda's copy keeps the
    // view alive until it is removed.
    if (auto view = std::move(view_)) {
        if (animated) {
            view->animateOut([view] { view->removeFromSuperview(); });
        } else {
            view->removeFromSuperview();
        }
    }
    dismissed(index);
}

bool ButtonDialog::tapButton(int index) {
    if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
    // Held across clicked so the dialog outlives the callback and the dismissal even if nothing
    // else owns it.
    auto self = shared_from_this();
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool ButtonDialog::tapButton(const std::string& title) {
    // The first button with that title wins, so a repeated title only ever taps the earliest one.
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it != buttons_.end() && tapButton(static_cast<int>(it - buttons_.begin()));
}

}  // namespace ui
