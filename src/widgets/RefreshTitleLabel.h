#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace tvk {

// The centred grey title of the pull and load-more strips, labelWidth wide in a strip stripWidth wide.
inline std::shared_ptr<ui::Label> makeRefreshTitleLabel(double stripWidth, double labelWidth,
                                                        const std::string& title) {
    auto label = ui::Label::make({80, 10, labelWidth, 40});
    label->setCenter({stripWidth / 2, label->center().y});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(gfx::Color::lightGray());
    label->setText(title);
    return label;
}

}  // namespace tvk
