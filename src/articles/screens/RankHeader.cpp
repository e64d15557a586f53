/*
 * Builds the three-button tab strip and tracks the selected tab. Each button carries its index as
 * its tag. A tap goes through buttonsTouched to setCurrentSelected, which recolours the old and
 * new titles, stores the index and then calls didChangeSelectedBlock. The header starts with no
 * selection (-1), so the first valid setCurrentSelected always recolours a title and runs the
 * block.
 */
#include "articles/screens/RankHeader.h"

#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<RankHeader> RankHeader::make(const gfx::Rect& frame) {
    return std::make_shared<RankHeader>(frame);
}

RankHeader::RankHeader(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const char* titles[] = {"点击日榜", "点击周榜", "点击月榜"};
    // Each button takes a third of the width. For a 320-wide frame that is about 106.67 points,
    // giving x positions of 0, 106.67 and 213.33.
    const double w = frame.size.width / 3;
    const double h = frame.size.height;
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::make({i * w, 0, w, h});
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->setTitleColor(lessBlackColor(), ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->setTag(i);
        button->addTarget(this, &RankHeader::buttonsTouched, ui::ControlEventTouchUpInside);
        // Only the first two buttons get a divider, placed inside the button at its right edge and
        // inset 2 points top and bottom.
        if (i < 2) {
            auto line = ui::View::make({w - 1, 2, 1, h - 4});
            line->setBackgroundColor(lightLightGrayColor());
            button->addSubview(line);
        }
        addSubview(button);
        buttons_.push_back(button);
    }
    auto bottom = ui::View::make({0, h - 1, frame.size.width, 1});
    bottom->setBackgroundColor(lightLightGrayColor());
    addSubview(bottom);
}

void RankHeader::setCurrentSelected(long index) {
    // A repeated index returns here before the block runs, so tapping the current tab sends no
    // notification.
    if (index < 0 || index >= static_cast<long>(buttons_.size()) || index == currentSelected_) return;
    if (currentSelected_ >= 0) {
        buttons_[static_cast<size_t>(currentSelected_)]->setTitleColor(lessBlackColor(),
                                                                       ui::ControlStateNormal);
    }
    buttons_[static_cast<size_t>(index)]->setTitleColor(tabBarTintColor(), ui::ControlStateNormal);
    currentSelected_ = index;
    // This runs after currentSelected_ is updated, so a block that reads the header sees the new
    // tab.
    if (didChangeSelectedBlock) didChangeSelectedBlock(*this, index);
}

void RankHeader::buttonsTouched(ui::Control& sender) { setCurrentSelected(sender.tag()); }

}  // namespace tvk
