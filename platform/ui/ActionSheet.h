#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ButtonDialog.h"

namespace ui {

class ActionSheet;
class View;

class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {}
};

// The system action sheet. Buttons in the platform's order: the destructive one (when given) first,
// then the others, then the cancel button last. A shown sheet stays alive until a button closes it.
class ActionSheet : public ButtonDialog {
  public:
    static std::shared_ptr<ActionSheet> make(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::optional<std::string> destructiveButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    ActionSheetDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }

    // Content shown in the sheet above its buttons (a picker, say), as wide as the sheet at its own
    // height. Set before showing.
    const std::shared_ptr<View>& accessoryView() const { return accessory_; }
    void setAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }

    void showInView(View& view);
    // The view it was shown in, while that lives.
    View* shownInView() const;

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets() { return shownOfKind<ActionSheet>(); }
    static std::shared_ptr<ActionSheet> topSheet();

  private:
    // A sheet shows over the window of the view it was shown in.
    Window* hostWindow() const override;
    void clicked(int index) override;
    void dismissed(int index) override;

    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::shared_ptr<View> accessory_;
    std::weak_ptr<void> shownIn_;
    View* shownInRaw_ = nullptr;
};

}  // namespace ui
