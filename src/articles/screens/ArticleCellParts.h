#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace tvk {

// The pieces both article cells are made of.
namespace article_cell_parts {

inline constexpr double kMargin = 10;
inline constexpr double kTitleSize = 16;
inline constexpr double kInfoSize = 12;

std::shared_ptr<ui::Label> titleLabel(int lines);
std::shared_ptr<ui::Label> infoLabel();
std::shared_ptr<ui::ImageView> cover();
// The thin line along a row's bottom.
std::shared_ptr<ui::View> bottomLine();

}  // namespace article_cell_parts
}  // namespace tvk
