/*
 * Small helpers that set up platform views: rounded clipping, a preset label and hiding a
 * navigation bar's hairline.
 */
#include "widgets/ViewUtilities.h"

#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"

namespace tvk {

void mxc_setRadius(ui::View& view, double radius, double borderWidth, gfx::Color borderColor) {
    view.setClipsToBounds(true);
    ui::Layer& layer = view.layer();
    layer.cornerRadius = radius;
    layer.borderWidth = borderWidth;
    layer.borderColor = borderColor;
    // Built from the bounds at this moment, so a later resize leaves the shadow path at the old
    // size.
    layer.shadowPath = gfx::Path::rect(view.bounds());
}

std::shared_ptr<ui::Label> makeLabel(double size, gfx::Color colour, int lines,
                                     gfx::TextAlignment alignment) {
    auto label = ui::Label::make();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    return label;
}

void hideBottomLine(ui::NavigationBar& bar) {
    // Looks exactly two levels deep: image views at the first level stay visible, and only image
    // views inside them are hidden.
    for (auto& child : bar.subviews()) {
        if (!dynamic_cast<ui::ImageView*>(child.get())) continue;
        for (auto& grandchild : child->subviews()) {
            if (dynamic_cast<ui::ImageView*>(grandchild.get())) grandchild->setHidden(true);
        }
    }
}

}  // namespace tvk
