#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class ButtonDialog;

// A shown system alert or action sheet on screen: the dimming over the whole window, the box with the
// title and message, and one button per dialog button that a touch reaches like any button. The
// window keeps these views in front of everything else.
class DialogView : public View {
  public:
    static constexpr base::TimeInterval kAnimationDuration = 0.3;

    static std::shared_ptr<DialogView> make(ButtonDialog& dialog, const gfx::Rect& frame);
    DialogView(ButtonDialog& dialog, const gfx::Rect& frame);

    // The platform's movement in and out: an alert fades in shrinking to its size, a sheet rises from
    // the bottom edge as the dimming comes; either fades out (a sheet sinking), untouchable, and then
    // `done` runs. Touches wait for each (at once without animations).
    void animateIn();
    void animateOut(std::function<void()> done);

    // Indexed like the dialog's buttons.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // A picker or other content shown in an action sheet above its buttons (nothing by default).
    void setAccessoryView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& accessoryView() const { return accessory_; }

    void layoutSubviews() override;

  private:
    // How far a sheet moves to be just out of sight below the bottom edge.
    gfx::AffineTransform belowTheEdge();
    void buttonTapped(Control& sender);
    void layoutAlert();
    void layoutSheet();
    // A hairline across the box at a height, or down it at an x.
    void addHairline(View& box, const gfx::Rect& rect);

    std::weak_ptr<ButtonDialog> dialog_;
    bool sheet_ = false;
    int destructive_ = -1;
    std::shared_ptr<View> box_ = View::make();
    std::shared_ptr<View> cancelBox_ = View::make();
    std::shared_ptr<Label> title_ = Label::make();
    std::shared_ptr<Label> message_ = Label::make();
    std::shared_ptr<View> messageClip_ = View::make();
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<View>> hairlines_;
    std::shared_ptr<View> accessory_;
};

}  // namespace ui
