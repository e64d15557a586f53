#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/ShareButtonView.h"

namespace tvk {

// The share picker: a sheet at the bottom of the screen with a title, the six share targets and a cancel
// button, shown through the popup presenter. A tap outside the sheet closes it like the cancel button.
class ShareToobar : public ui::View {
  public:
    static constexpr const char* kClassName = "ShareToobar";
    static constexpr double kHeight = 292;

    // Loads the sheet and shows it entering from below.
    static std::shared_ptr<ShareToobar> instanceAndShow();
    using ui::View::View;

    ui::Label* titleLabel() const { return titleLabel_.lock().get(); }
    // The six targets, in SharePlatform order.
    const std::vector<std::shared_ptr<ShareButtonView>>& buttonViews() const { return buttonViews_; }
    ui::Button* cancelButton() const { return cancelButton_.lock().get(); }

    void awakeFromNib() override;
    void layoutSubviews() override;
    // Leaves downwards; the completion runs once the sheet is gone.
    void dismiss(std::function<void()> completion);
    void dismiss();

  private:
    friend struct ShareToobarNib;

    std::weak_ptr<ui::Label> titleLabel_;
    std::vector<std::shared_ptr<ShareButtonView>> buttonViews_;
    std::weak_ptr<ui::Button> cancelButton_;
};

}  // namespace tvk
