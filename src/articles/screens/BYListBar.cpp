/*
 * A horizontally scrolling bar of equal-width channel buttons, with one highlight view behind the
 * selected button. setItemNames rebuilds the buttons and keeps the previous selection by its name.
 * setSelectedIndex restyles the buttons, slides the highlight, and then scrolls the bar so the
 * highlight is in view. Taps go through itemClick to itemTouchedBlock.
 */
#include "articles/screens/BYListBar.h"

#include <algorithm>

#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<BYListBar> BYListBar::make(const gfx::Rect& frame) {
    return std::make_shared<BYListBar>(frame);
}

BYListBar::BYListBar(const gfx::Rect& frame) : ui::ScrollView(frame) {
    setBackgroundColor(colorWithHexString("#FF8000"));
    setContentInset({0, 0, 0, kArrowRoom});
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAlwaysBounceHorizontal(true);
    setScrollsToTop(false);
    setClipsToBounds(true);

    // Added before any button, so the buttons added later sit on top of the highlight and its
    // white marker bar.
    btnBackView_ = ui::View::make({0, 0, kItemWidth, kHeight});
    btnBackView_->setBackgroundColor(colorWithHexString("#FF8000"));
    auto marker = ui::View::make({7, kHeight - 6, 40, 3});
    marker->setBackgroundColor(gfx::Color::white());
    marker->layer().cornerRadius = 10;
    btnBackView_->addSubview(marker);
    addSubview(btnBackView_);
}

void BYListBar::style(ui::Button& button, bool selected) {
    button.setTitleColor(selected ? gfx::Color::white() : gfx::Color::white(1, 0.6), ui::ControlStateNormal);
    button.titleLabel()->setFont(gfx::Font::boldSystemFont(selected ? 17 : 16));
}

void BYListBar::setItemNames(std::vector<std::string> names) {
    std::optional<std::string> remembered;
    // Only a selection past the first item is remembered; otherwise the new list starts at index 0
    // anyway.
    if (selectedIndex_ >= 1 && selectedIndex_ < static_cast<long>(itemNames_.size())) {
        remembered = itemNames_[static_cast<size_t>(selectedIndex_)];
    }
    itemNames_ = std::move(names);
    for (auto& button : btnLists_) button->removeFromSuperview();
    btnLists_.clear();
    // The old buttons went away with btnLists_, so this raw pointer must not be restyled by
    // setSelectedIndex.
    selectedButton_ = nullptr;
    for (size_t i = 0; i < itemNames_.size(); ++i) {
        auto button = ui::Button::make({static_cast<double>(i) * kItemWidth, 0, kItemWidth, kHeight});
        button->setTitle(itemNames_[i], ui::ControlStateNormal);
        button->setTag(static_cast<int>(i));
        style(*button, false);
        button->addTarget(this, &BYListBar::itemClick, ui::ControlEventTouchUpInside);
        addSubview(button);
        btnLists_.push_back(button);
    }
    setContentSize({static_cast<double>(itemNames_.size()) * kItemWidth, kHeight});

    long index = 0;
    // If the remembered name is no longer in the list, the selection falls back to the first item.
    if (remembered) {
        auto it = std::find(itemNames_.begin(), itemNames_.end(), *remembered);
        if (it != itemNames_.end()) index = it - itemNames_.begin();
    }
    selectedIndex_ = -1;
    setSelectedIndex(index);
}

void BYListBar::setSelectedIndex(long index) {
    // An out-of-range index, which includes any index on an empty bar, leaves the selection
    // unchanged.
    if (index < 0 || index >= static_cast<long>(btnLists_.size())) return;
    if (selectedButton_) style(*selectedButton_, false);
    selectedIndex_ = index;
    selectedButton_ = btnLists_[static_cast<size_t>(index)].get();
    style(*selectedButton_, true);

    auto back = btnBackView_;
    gfx::Rect target = back->frame();
    target.origin.x = static_cast<double>(index) * kItemWidth;
    std::weak_ptr<ui::View> weak = sharedView();
    // The scroll follows the slide in its completion, through a weak pointer, so it reads the
    // final highlight frame and does nothing if the bar is gone.
    ui::View::animateWithDuration(
        kMoveDuration, [back, target] { back->setFrame(target); },
        [weak](bool) {
            if (auto self = weak.lock()) static_cast<BYListBar&>(*self).scrollToMarker();
        });
}

void BYListBar::scrollToMarker() {
    const double width = bounds().size.width;
    const double content = contentSize().width;
    const double centre = btnBackView_->frame().midX();
    double offset;
    // Example with width 320 and content 800: centre 100 gives 0, centre 400 gives 240, and centre
    // 700 (past 640) gives 480 plus the right inset.
    if (content <= width || centre <= width / 2) {
        offset = 0;
    } else if (centre >= content - width / 2) {
        offset = content - width + contentInset().right;
    } else {
        offset = centre - width / 2;
    }
    setContentOffset({offset, 0}, true);
}

void BYListBar::itemClick(ui::Control& sender) {
    const long index = sender.tag();
    // Tapping the selected item again neither restyles nor notifies.
    if (index == selectedIndex_) return;
    setSelectedIndex(index);
    if (itemTouchedBlock) itemTouchedBlock(*this, itemNames_[static_cast<size_t>(index)], index);
}

}  // namespace tvk
