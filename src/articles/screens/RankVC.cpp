#include "articles/screens/RankVC.h"

#include <cmath>

#include "platform/ui/NavigationController.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

void RankVC::setCurrentSelected(long index) {
    currentSelected_ = index;
    if (header_) header_->setCurrentSelected(index);
}

void RankVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("排行榜");
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const gfx::Rect b = root->bounds();

    header_ = RankHeader::make({b.origin.x, kTop, b.size.width, RankHeader::kHeight});
    root->addSubview(header_);

    const double top = kTop + RankHeader::kHeight;
    scrollView_ = ui::ScrollView::make({b.origin.x, top, b.size.width, b.size.height - top});
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setClipsToBounds(true);
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
    setDisableEdgePanGesture(*scrollView_, true);
    root->addSubview(scrollView_);

    numberOfPages_ = static_cast<long>(header_->buttons().size());
    scrollView_->setContentSize({b.size.width * static_cast<double>(numberOfPages_), b.size.height - top});
    listViews_.assign(static_cast<size_t>(numberOfPages_), nullptr);

    std::weak_ptr<ui::ViewController> weak = sharedController();
    header_->didChangeSelectedBlock = [weak](RankHeader&, long index) {
        if (auto self = std::static_pointer_cast<RankVC>(weak.lock())) self->didChangeSelected(index);
    };
    header_->setCurrentSelected(currentSelected_);
}

void RankVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void RankVC::didChangeSelected(long index) {
    currentSelected_ = index;
    loadScrollViewWithPage(index - 1);
    loadScrollViewWithPage(index);
    loadScrollViewWithPage(index + 1);
    scrollView_->setContentOffset({scrollView_->frame().size.width * static_cast<double>(index), 0}, true);
    for (size_t i = 0; i < listViews_.size(); ++i) {
        if (listViews_[i]) listViews_[i]->scrollViewToTop(static_cast<long>(i) == index);
    }
}

void RankVC::loadScrollViewWithPage(long page) {
    if (page < 0 || page >= numberOfPages_) return;
    auto& slot = listViews_[static_cast<size_t>(page)];
    const gfx::Rect b = scrollView_->bounds();
    if (!slot) {
        slot = RankListView::make({0, 0, b.size.width, b.size.height}, page);
        slot->setVc(sharedController());
    }
    if (!slot->superview()) {
        slot->setFrame({static_cast<double>(page) * b.size.width, 0, b.size.width, b.size.height});
        scrollView_->addSubview(slot);
    }
}

void RankVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    const long page = static_cast<long>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
    header_->setCurrentSelected(page);
}

}  // namespace tvk
