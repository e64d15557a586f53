#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ButtonDialog.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {}
};

// The system alert: a title, a message and buttons. The cancel button comes first (index 0), the
// others after it in order. A shown alert stays alive, and listed, until a button closes it.
class AlertView : public ButtonDialog {
  public:
    static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles = {});

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertViewDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void show() { present(); }

    // Shown alerts, oldest first; the last one is on top.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts() { return shownOfKind<AlertView>(); }
    static std::shared_ptr<AlertView> topAlert();

  private:
    // Alerts show over the key window.
    Window* hostWindow() const override;
    void clicked(int index) override;
    void dismissed(int index) override;

    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}  // namespace ui
