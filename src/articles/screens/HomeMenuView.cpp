/*
 * Runs the channel menu. A bar row shows the channel list bar, or the delete bar while the menu is
 * open, with the arrow at its right; below it a clipped scroll area holds the grid of chosen
 * channels, a section strip and the grid of other channels. selectedTops_ and unselectedTops_ are
 * weak references to the caller's name lists: the grids' delegate callbacks move names between
 * them on deletes and reorder them on sorts, then refresh the list bar and call
 * topsDidChangeBlock. setActive grows the view to its full frame or shrinks it to the bar height,
 * and both the arrow and the strip's done button toggle it.
 */
#include "articles/screens/HomeMenuView.h"

#include <algorithm>
#include <cmath>

#include "widgets/AppColor.h"

namespace tvk {

namespace {

const gfx::Color kTileTitleColor = gfx::Color::rgb255(111, 111, 111);
const gfx::Color kTileBorderColor = gfx::Color::rgb255(200, 200, 200);

}  // namespace

std::shared_ptr<HomeMenuView> HomeMenuView::make(const gfx::Rect& frame) {
    return std::make_shared<HomeMenuView>(frame);
}

// activeFrame_ keeps the full open frame; setActive shrinks to the bar height from it and grows
// back to it.
HomeMenuView::HomeMenuView(const gfx::Rect& frame) : ui::View(frame), activeFrame_(frame) {
    setBackgroundColor(gfx::Color::white());
    setClipsToBounds(true);
    const double w = frame.size.width;

    // The scroll area starts under the bar and fills the rest of the frame.
    scrollView_ = ui::ScrollView::make({0, kBarHeight, w, frame.size.height - kBarHeight});
    scrollView_->setScrollsToTop(false);
    scrollView_->setClipsToBounds(true);
    scrollView_->setBackgroundColor(gfx::Color::white());
    addSubview(scrollView_);

    listBar_ = BYListBar::make({0, 0, w, kBarHeight});
    addSubview(listBar_);

    // The delete bar covers the list bar's spot and stays hidden until the menu opens; its sort
    // button switches the chosen grid's edit mode.
    deleteBar_ = BYDeleteBar::make({0, 0, w, kBarHeight});
    deleteBar_->setHidden(true);
    deleteBar_->selectedSortButtonDidChange = [this](bool on) { selectedContainView()->setActiveItems(on); };
    addSubview(deleteBar_);

    // Added last, so the arrow stays above both bars at the right end.
    arrow_ = BYArrow::make({w - BYArrow::kWidth, 0, BYArrow::kWidth, kBarHeight});
    arrow_->arrowBtnClick = [this] { arrowBtnClick(); };
    addSubview(arrow_);

    // The accessors build each view on first use; the order here sets their stacking in the scroll
    // area.
    scrollView_->addSubview(selectedContainView());
    scrollView_->addSubview(sectionView());
    scrollView_->addSubview(unselectedContainView());
}

HomeMenuView::~HomeMenuView() {
    // The grids hold this view as a plain delegate pointer; clearing it keeps a grid still
    // referenced elsewhere from calling into the destroyed menu.
    if (selectedContainView_) selectedContainView_->setDelegate(nullptr);
    if (unselectedContainView_) unselectedContainView_->setDelegate(nullptr);
}

const std::shared_ptr<MXMenuItemContainView>& HomeMenuView::selectedContainView() {
    if (!selectedContainView_) {
        selectedContainView_ = MXMenuItemContainView::make(bounds());
        selectedContainView_->setDelegate(this);
        // Kept in a member; edit-mode changes of the chosen grid reach activeItemsChanged through
        // it.
        activeItemsSubscription_ =
            selectedContainView_->observeActiveItems([this](bool active) { activeItemsChanged(active); });
    }
    return selectedContainView_;
}

const std::shared_ptr<MXMenuItemContainView>& HomeMenuView::unselectedContainView() {
    if (!unselectedContainView_) {
        unselectedContainView_ = MXMenuItemContainView::make(bounds());
        // The other channels' grid never enters edit mode.
        unselectedContainView_->setShouldActiveItems(false);
        unselectedContainView_->setDelegate(this);
    }
    return unselectedContainView_;
}

const std::shared_ptr<ui::View>& HomeMenuView::sectionView() {
    if (!sectionView_) {
        const double w = bounds().size.width;
        sectionView_ = ui::View::make({0, 0, w, kSectionHeight});
        sectionView_->setBackgroundColor(gfx::Color::lightGray());
        auto label = ui::Label::make({20, 0, 100, kSectionHeight});
        label->setText("点击添加频道");
        label->setFont(gfx::Font::boldSystemFont(13));
        label->setTextColor(gfx::Color::white());
        sectionView_->addSubview(label);
        // The done button sits at three quarters of the width, x 240 on 320, and toggles the menu
        // just as the arrow does.
        auto done = ui::Button::make({w * 0.75, 4, 50, 20});
        done->setTitle("完成", ui::ControlStateNormal);
        done->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        done->titleLabel()->setFont(gfx::Font::boldSystemFont(13));
        done->layer().borderWidth = 1;
        done->layer().borderColor = gfx::Color::white();
        done->layer().cornerRadius = 8;
        done->addTarget(this, &HomeMenuView::arrowBtnClick, ui::ControlEventTouchUpInside);
        sectionView_->addSubview(done);
    }
    return sectionView_;
}

std::shared_ptr<MXMenuItem> HomeMenuView::constuctItemWithTitle(const std::string& title) {
    auto item = MXMenuItem::make({20, 100, 50, 30});
    item->setTitle(title, ui::ControlStateNormal);
    item->setTitleColor(kTileTitleColor, ui::ControlStateNormal);
    item->borderView()->layer().borderColor = kTileBorderColor;
    if (auto image = ui::Image::imageNamed("nav_delete.png")) {
        item->deleteButton()->setImage(*image, ui::ControlStateNormal);
    }
    item->deleteButton()->setBackgroundColor(kTileTitleColor);
    return item;
}

void HomeMenuView::setSelectedTops(const std::shared_ptr<Names>& selectedTops,
                                   const std::shared_ptr<Names>& unselectedTops) {
    // Only weak references are kept, so the caller must keep both lists alive for moves and sorts
    // to change them.
    selectedTops_ = selectedTops;
    unselectedTops_ = unselectedTops;
    listBar_->setItemNames(selectedTops ? *selectedTops : Names{});

    MXMenuItemContainView::Items selected;
    if (selectedTops) {
        for (const auto& name : *selectedTops) selected.push_back(constuctItemWithTitle(name));
    }
    if (!selected.empty()) selected.front()->setFirstButton();
    MXMenuItemContainView::Items unselected;
    if (unselectedTops) {
        for (const auto& name : *unselectedTops) unselected.push_back(constuctItemWithTitle(name));
    }
    selectedContainView()->setItems(std::move(selected));
    unselectedContainView()->setItems(std::move(unselected));
    // Heights are fitted without animation before updateFrame, which places the strip and the
    // second grid from the first grid's height.
    selectedContainView_->autoAdjustHeightWithAnimated(false);
    unselectedContainView_->autoAdjustHeightWithAnimated(false);
    updateFrame();
}

void HomeMenuView::updateFrame() {
    // A chosen grid 120 high puts the strip at y 120, the other grid at 120 plus kSectionHeight,
    // and the content height at that grid's bottom.
    const double y = selectedContainView()->frame().size.height;
    gfx::Rect section = sectionView()->frame();
    section.origin.y = y;
    sectionView_->setFrame(section);
    gfx::Rect grid = unselectedContainView()->frame();
    grid.origin.y = y + kSectionHeight;
    unselectedContainView_->setFrame(grid);
    scrollView_->setContentSize({bounds().size.width, grid.maxY()});
}

void HomeMenuView::setActive(bool active, bool animated) {
    active_ = active;
    deleteBar_->setHidden(!active);
    gfx::Rect frame = activeFrame_;
    // When closed, only the bar height remains and the scroll area's height drops to zero, so the
    // grids are cut off by the clipping.
    gfx::Rect area{0, kBarHeight, activeFrame_.size.width, activeFrame_.size.height - kBarHeight};
    if (!active) {
        frame.size.height = kBarHeight;
        area.size.height = 0;
    }
    // The captured self and scroll view stay alive until the animation block has run.
    auto self = sharedView();
    auto scroll = scrollView_;
    auto apply = [self, scroll, frame, area] {
        self->setFrame(frame);
        scroll->setFrame(area);
    };
    if (animated) {
        ui::View::animateWithDuration(kOpenDuration, apply);
    } else {
        apply();
    }
    // Closing always leaves edit mode; through the observer this publishes any pending sort to the
    // list bar.
    if (!active) selectedContainView()->setActiveItems(false);
}

void HomeMenuView::arrowBtnClick() {
    // Each toggle adds half a turn, so the arrow flips every time; the angle keeps growing rather
    // than going back.
    arrowTurn_ += M_PI;
    auto image = arrow_->imageView();
    const auto turn = gfx::AffineTransform::rotation(arrowTurn_);
    ui::View::animateWithDuration(kOpenDuration, [image, turn] { image->setTransform(turn); });
    setActive(!active_, true);
}

void HomeMenuView::activeItemsChanged(bool active) {
    // The delete bar's sort button follows the chosen grid's edit mode.
    deleteBar_->setSelectedSortButtonForInterruptObserverCycle(active);
    // A sort is published once, on leaving edit mode, however many moves were made.
    if (!active && itemsHaveSort_) {
        itemsHaveSort_ = false;
        auto selected = selectedTops_.lock();
        listBar_->setItemNames(selected ? *selected : Names{});
        topsDidChange();
    }
}

void HomeMenuView::topsDidChange() {
    if (topsDidChangeBlock) topsDidChangeBlock(*this, listBar_->selectedIndex());
}

void HomeMenuView::menuContainViewDidTouchedItem(MXMenuItemContainView& view, MXMenuItem& item,
                                                 size_t index) {
    auto tile = std::static_pointer_cast<MXMenuItem>(item.sharedView());
    // A tap on another channel is handled as a delete from that grid.
    if (&view == unselectedContainView_.get()) {
        view.deleteItem(tile);
        return;
    }
    // In edit mode a tap on a chosen channel deletes it.
    if (view.activeItems()) {
        view.deleteItem(tile);
        return;
    }
    // Outside edit mode a tap on a chosen channel reports its index and toggles the menu.
    if (menuItemTouchedWhenUnactiveBlock) menuItemTouchedWhenUnactiveBlock(*this, static_cast<long>(index));
    arrowBtnClick();
}

void HomeMenuView::menuContainViewSortChanged(MXMenuItemContainView& view, MXMenuItem&, size_t fromIndex,
                                              size_t toIndex) {
    auto selected = selectedTops_.lock();
    if (&view != selectedContainView_.get() || !selected) return;
    // Indices outside the list are ignored and the names stay unchanged.
    if (fromIndex >= selected->size() || toIndex >= selected->size()) return;
    // Moving from 0 to 2 in [A, B, C, D] removes A to give [B, C, D], then inserts it at 2 for [B,
    // C, A, D].
    const std::string name = (*selected)[fromIndex];
    selected->erase(selected->begin() + static_cast<std::ptrdiff_t>(fromIndex));
    selected->insert(selected->begin() + static_cast<std::ptrdiff_t>(toIndex), name);
    // The list bar is not updated here; activeItemsChanged does it when edit mode ends.
    itemsHaveSort_ = true;
}

void HomeMenuView::menuContainViewDidDeleteItem(MXMenuItemContainView& view, MXMenuItem& item, size_t index) {
    const bool fromSelected = &view == selectedContainView_.get();
    auto& other = fromSelected ? unselectedContainView_ : selectedContainView_;
    auto source = (fromSelected ? selectedTops_ : unselectedTops_).lock();
    auto target = (fromSelected ? unselectedTops_ : selectedTops_).lock();

    // The other grid comes to the front so the moving tile is drawn above the grid it leaves.
    scrollView_->bringSubviewToFront(other.get());
    // The origin is converted into the other grid's coordinates so the tile starts from where it
    // was.
    const gfx::Point origin = view.convertPointToView(item.frame().origin, other.get());
    other->addItem(std::static_pointer_cast<MXMenuItem>(item.sharedView()), origin);

    // Every entry with that name leaves the source and one is appended at the target's end; a bad
    // index leaves the lists as they are.
    if (source && target && index < source->size()) {
        const std::string name = (*source)[index];
        std::erase(*source, name);
        target->push_back(name);
    }
    std::weak_ptr<ui::View> weak = sharedView();
    // Both grids refit with animation and each calls updateFrame when done; the weak reference
    // skips it once the menu is gone.
    auto refit = [weak] {
        if (auto self = weak.lock()) static_cast<HomeMenuView&>(*self).updateFrame();
    };
    selectedContainView_->autoAdjustHeightWithAnimated(true, refit);
    unselectedContainView_->autoAdjustHeightWithAnimated(true, refit);
    auto selected = selectedTops_.lock();
    // Unlike a sort, a move updates the list bar and reports at once.
    listBar_->setItemNames(selected ? *selected : Names{});
    topsDidChange();
}

}  // namespace tvk
