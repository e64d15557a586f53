#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace tvk {

// The orange button under the profile, text-input and settings tables: a footer 90 pt high holding the
// button at (20, 23), as wide as the footer less 40 and 44 high.
struct FooterButton {
    std::shared_ptr<ui::View> footer;
    std::shared_ptr<ui::Button> button;
};
FooterButton makeFooterButton(const std::string& title, double width);

}  // namespace tvk
