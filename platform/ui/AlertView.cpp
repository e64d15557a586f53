/*
 * Builds system alerts and passes their button events to a delegate held through a weak pointer;
 * once that delegate is destroyed, events reach nobody. make adds the cancel button before the
 * others and records the index it got as the cancel index.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->setTitle(std::move(title));
    alert->message_ = std::move(message);
    alert->delegate_ = std::move(delegate);
    if (cancelButtonTitle)
        alert->setCancelButtonIndex(alert->addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (auto& t : otherButtonTitles) alert->addButtonWithTitle(std::move(t));
    return alert;
}

std::shared_ptr<AlertView> AlertView::topAlert() {
    auto alerts = visibleAlerts();
    // Null when no alert is shown; otherwise the newest alert, which is on top.
    return alerts.empty() ? nullptr : alerts.back();
}

Window* AlertView::hostWindow() const { return Application::shared().keyWindow().get(); }

void AlertView::clicked(int index) {
    // The delegate is locked at each event, so one that has been freed is simply skipped.
    if (auto* d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}

void AlertView::dismissed(int index) {
    if (auto* d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

}  // namespace ui
