#include "shopping/screens/ShoppingOrderVC.h"

#include <cmath>

#include "platform/ui/NavigationController.h"
#include "proto/ShoppingValues.h"
#include "widgets/AppColor.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

void ShoppingOrderVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的试用");
    auto root = view();
    root->setBackgroundColor(lightLightGrayColor());
    const gfx::Rect b = root->bounds();

    header_ = FSOHeader::make({b.origin.x, kTop, b.size.width, FSOHeader::kHeight});
    root->addSubview(header_);

    const double top = kTop + FSOHeader::kHeight;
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
    header_->setDidChangeSelectedBlock([weak](FSOHeader&, long index) {
        auto self = std::static_pointer_cast<ShoppingOrderVC>(weak.lock());
        if (!self) return;
        self->loadScrollViewWithPage(index - 1);
        self->loadScrollViewWithPage(index);
        self->loadScrollViewWithPage(index + 1);
        self->scrollView_->setContentOffset(
            {self->scrollView_->frame().size.width * static_cast<double>(index), 0}, true);
    });
    header_->setSelectedIndex(0);
}

void ShoppingOrderVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void ShoppingOrderVC::loadScrollViewWithPage(long page) {
    if (page < 0 || page >= numberOfPages_) return;
    auto& slot = listViews_[static_cast<size_t>(page)];
    const gfx::Rect b = scrollView_->bounds();
    if (!slot) {
        const int32_t status = page == 3 ? ShoppingOrderStatusDone : static_cast<int32_t>(page + 1);
        slot = FSOListView::make({0, 0, b.size.width, b.size.height}, status);
        slot->setVc(sharedController());
    }
    if (!slot->superview()) {
        slot->setFrame({static_cast<double>(page) * b.size.width, b.origin.y, b.size.width, b.size.height});
        scrollView_->addSubview(slot);
    }
}

void ShoppingOrderVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    const double n = static_cast<double>(numberOfPages_);
    header_->setSelectedIndex(
        static_cast<long>(std::floor((scrollView.contentOffset().x - width / n) / width)) + 1);
}

}  // namespace tvk
