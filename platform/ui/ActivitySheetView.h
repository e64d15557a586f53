#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class ActivityViewController;

// The share sheet on screen: a dimming that closes it when touched, a box at the bottom with what is
// shared (the link, a small copy of the picture) and one row per activity, and the cancel button apart
// below it.
class ActivitySheetView : public View {
  public:
    ActivitySheetView(ActivityViewController& sheet, const gfx::Rect& frame);

    const std::shared_ptr<Label>& linkLabel() const { return link_; }
    const std::shared_ptr<ImageView>& pictureView() const { return picture_; }
    // One per offered activity, in the sheet's order; the tag is the activity's place.
    const std::vector<std::shared_ptr<Button>>& activityButtons() const { return activityButtons_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

    void layoutSubviews() override;

  private:
    void activityTapped(Control& sender);
    void cancelTapped(Control& sender);

    ActivityViewController* sheet_;
    std::shared_ptr<Button> dimming_ = Button::make();
    std::shared_ptr<View> box_ = View::make();
    std::shared_ptr<View> cancelBox_ = View::make();
    std::shared_ptr<Label> link_ = Label::make();
    std::shared_ptr<ImageView> picture_ = ImageView::make();
    std::vector<std::shared_ptr<View>> hairlines_;
    std::vector<std::shared_ptr<Button>> activityButtons_;
    std::shared_ptr<Button> cancel_ = Button::make();
};

}  // namespace ui
