/*
 * Builds the footer with its orange rounded button and returns both, so the caller can place the
 * footer and target the button.
 */
#include "accounts/FooterButton.h"

#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

FooterButton makeFooterButton(const std::string& title, double width) {
    auto footer = ui::View::make({0, 0, width, 90});
    auto button = ui::Button::make({20, 23, width - 40, 44});
    mxc_setRadius(*button, 5);
    button->setBackgroundColor(colorWithHexString("#FF8000"));
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    footer->addSubview(button);
    return {footer, button};
}

}  // namespace tvk
