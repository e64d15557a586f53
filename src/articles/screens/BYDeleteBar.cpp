/*
 * Title bar for the channel editor: a fixed title, a drag hint shown only in edit mode, and a
 * bordered switch button. Each tap flips the mode through setSelectedSortButton, and update keeps
 * the button title and the hint in step with the flag.
 */
#include "articles/screens/BYDeleteBar.h"

#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<BYDeleteBar> BYDeleteBar::make(const gfx::Rect& frame) {
    return std::make_shared<BYDeleteBar>(frame);
}

BYDeleteBar::BYDeleteBar(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(colorWithHexString("#FF8000"));
    auto title = ui::Label::make({20, 0, 80, 44});
    title->setText("我的频道");
    title->setFont(gfx::Font::boldSystemFont(16));
    title->setTextColor(gfx::Color::white());
    addSubview(title);

    hitText_ = ui::Label::make({110, 0, 100, 44});
    hitText_->setText("拖拽可以排序");
    hitText_->setFont(gfx::Font::systemFont(13));
    hitText_->setTextColor(gfx::Color::white());
    hitText_->setHidden(true);
    addSubview(hitText_);

    // Placed 110 points in from the right edge, so its position follows the frame width given at
    // construction.
    sortBtn_ = ui::Button::make({frame.size.width - 110, 10, 60, 24});
    sortBtn_->setTitle("排序删除", ui::ControlStateNormal);
    sortBtn_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    sortBtn_->titleLabel()->setFont(gfx::Font::boldSystemFont(13));
    sortBtn_->layer().borderWidth = 1;
    sortBtn_->layer().borderColor = gfx::Color::white();
    sortBtn_->layer().cornerRadius = 8;
    sortBtn_->addTarget(this, &BYDeleteBar::sortBtnClick, ui::ControlEventTouchUpInside);
    addSubview(sortBtn_);
}

void BYDeleteBar::setSelectedSortButton(bool selected) {
    // Compared before update overwrites the flag, so setting the current value again notifies
    // nobody.
    const bool changed = selected != selectedSortButton_;
    update(selected);
    if (changed && selectedSortButtonDidChange) selectedSortButtonDidChange(selected);
}

void BYDeleteBar::setSelectedSortButtonForInterruptObserverCycle(bool selected) { update(selected); }

void BYDeleteBar::update(bool selected) {
    selectedSortButton_ = selected;
    sortBtn_->setTitle(selected ? "完成" : "排序", ui::ControlStateNormal);
    hitText_->setHidden(!selected);
}

// A tap always counts as a change, so the observer hears it if one is set.
void BYDeleteBar::sortBtnClick() { setSelectedSortButton(!selectedSortButton()); }

}  // namespace tvk
