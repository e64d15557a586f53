/*
 * A button that shows the expand icon centred on the bar colour, with a thin orange line at its
 * left, and passes each tap to arrowBtnClick.
 */
#include "articles/screens/BYArrow.h"

#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<BYArrow> BYArrow::make(const gfx::Rect& frame) { return std::make_shared<BYArrow>(frame); }

BYArrow::BYArrow(const gfx::Rect& frame) : ui::Button(frame) {
    setBackgroundColor(tabBarTintColor());
    if (auto image = ui::Image::imageNamed("icon_nav_expand")) setImage(*image, ui::ControlStateNormal);
    // These insets centre the 18-point image: a 45-wide frame gives dx = 13.5.
    const double dx = (frame.size.width - kImageSize) / 2;
    const double dy = (frame.size.height - kImageSize) / 2;
    setImageEdgeInsets({dy, dx, dy, dx});
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto line = ui::View::make({2, 12, 1, 20});
    line->setBackgroundColor(colorWithHexString("#f39c12"));
    // Turned off so that touches on the line reach the button.
    line->setUserInteractionEnabled(false);
    addSubview(line);
    addTarget(this, &BYArrow::touched, ui::ControlEventTouchUpInside);
}

void BYArrow::touched() {
    if (arrowBtnClick) arrowBtnClick();
}

}  // namespace tvk
