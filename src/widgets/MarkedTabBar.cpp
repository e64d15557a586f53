/*
 * Lays out one equal-width button per title, with tags 0, 1, 2 and so on. Each tap goes through
 * buttonsTouched to the subclass's setSelectedIndex, which then calls showSelected to recolour the
 * titles and slide the marker.
 */
#include "widgets/MarkedTabBar.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

MarkedTabBar::MarkedTabBar(const gfx::Rect& frame, const std::vector<std::string>& titles, double fontSize,
                           const gfx::Rect& markerFrame, std::optional<double> borderWidth,
                           const std::string& borderColor)
    : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    bottomLineView_ = ui::View::make(markerFrame);
    bottomLineView_->setBackgroundColor(colorWithHexString("#ff7f00"));
    // The marker is added before the buttons, so it sits beneath them.
    addSubview(bottomLineView_);
    const double w = frame.size.width;
    const double h = frame.size.height;
    // With no titles the loop never runs, so the division by n never happens.
    const double n = static_cast<double>(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        // For example, a width of 300 with 3 titles gives buttons at x 0, 100 and 200, each 100
        // wide.
        auto button = ui::Button::make({static_cast<double>(i) * w / n, 0, w / n, h});
        button->titleLabel()->setFont(gfx::Font::systemFont(fontSize));
        button->setTag(static_cast<long>(i));
        button->setTitleColor(colorWithHexString("#000000"), ui::ControlStateNormal);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->addTarget(this, &MarkedTabBar::buttonsTouched, ui::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    const gfx::Color border = colorWithHexString(borderColor);
    mx_showBorder(*this, [borderWidth, border](MXBorderMaker& maker) {
        auto& bottom = maker.bottom().mxb_color(border);
        // Without a given width, only the colour is set on the bottom border.
        if (borderWidth) bottom.mxb_width(*borderWidth);
    });
}

void MarkedTabBar::showSelected(long index, double markerX) {
    for (auto& button : buttons_) {
        // An index that no tag matches leaves every title black.
        button->setTitleColor(button->tag() == index ? gfx::Color::orange() : gfx::Color::black(),
                              ui::ControlStateNormal);
    }
    auto line = bottomLineView_;
    ui::View::animateWithDuration(0.3, [line, markerX] {
        gfx::Rect frame = line->frame();
        // Only x changes; the marker keeps its width, y and height.
        frame.origin.x = markerX;
        line->setFrame(frame);
    });
}

}  // namespace tvk
