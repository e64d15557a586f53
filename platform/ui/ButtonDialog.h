#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class DialogView;
class View;
class Window;

// What the system alert and action sheet share: a title, buttons by index (one may be the cancel
// button, one the destructive button) and, while shown, a place in the list of shown dialogs, which
// keeps the dialog alive until a button closes it.
class ButtonDialog : public std::enable_shared_from_this<ButtonDialog> {
  public:
    virtual ~ButtonDialog() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    // -1 when there is none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // The first button that is neither the cancel nor the destructive one; -1 when there is none.
    int firstOtherButtonIndex() const;

    bool isVisible() const;
    // Every shown dialog, oldest first (the last one is on top).
    static std::vector<std::shared_ptr<ButtonDialog>> shownDialogs() { return shown(); }
    // Closes it as if the button had been tapped, without the clicked call.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The member's tap: the delegate hears the index, then the dialog closes. False while not shown.
    // A touch on the dialog's button on screen comes here; tests may also call it directly.
    bool tapButton(int index);
    bool tapButton(const std::string& title);

    // While shown in a window: its view there (the buttons are real buttons a touch reaches).
    const std::shared_ptr<DialogView>& dialogView() const { return view_; }

  protected:
    ButtonDialog() = default;

    // Puts it on top of the shown dialogs (once), and its view in front of the host window's views.
    void present();
    // The window it shows in; none keeps it listed without a view.
    virtual Window* hostWindow() const = 0;
    // The shown dialogs of one kind, oldest first.
    template <class T>
    static std::vector<std::shared_ptr<T>> shownOfKind() {
        std::vector<std::shared_ptr<T>> kind;
        for (const auto& dialog : shown()) {
            if (auto t = std::dynamic_pointer_cast<T>(dialog)) kind.push_back(std::move(t));
        }
        return kind;
    }

    int destructiveIndex_ = -1;

  private:
    static std::vector<std::shared_ptr<ButtonDialog>>& shown();
    // The delegate's calls.
    virtual void clicked(int index) = 0;
    virtual void dismissed(int index) = 0;

    std::string title_;
    std::vector<std::string> buttons_;
    std::shared_ptr<DialogView> view_;
    int cancelIndex_ = -1;
    int tag_ = 0;
};

}  // namespace ui
