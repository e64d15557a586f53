/*
 * Makes the label, cover and line pieces with shared fonts and colours, so both article cells look
 * alike.
 */
#include "articles/screens/ArticleCellParts.h"

#include "widgets/AppColor.h"

namespace tvk::article_cell_parts {

std::shared_ptr<ui::Label> titleLabel(int lines) {
    auto label = ui::Label::make();
    label->setFont(gfx::Font::systemFont(kTitleSize));
    label->setNumberOfLines(lines);
    return label;
}

std::shared_ptr<ui::Label> infoLabel() {
    auto label = ui::Label::make();
    label->setFont(gfx::Font::systemFont(kInfoSize));
    label->setTextColor(colorWithHexString("#999999"));
    return label;
}

std::shared_ptr<ui::ImageView> cover() {
    auto image = ui::ImageView::make();
    // The image fills the frame with its aspect kept; clipping cuts off what spills over, so it
    // cannot cover nearby views.
    image->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setBackgroundColor(lightLightGrayColor());
    return image;
}

std::shared_ptr<ui::View> bottomLine() {
    auto line = ui::View::make();
    line->setBackgroundColor(colorWithHexString("#e5e5e5"));
    return line;
}

}  // namespace tvk::article_cell_parts
