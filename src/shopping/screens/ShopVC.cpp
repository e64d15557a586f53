#include "shopping/screens/ShopVC.h"

#include <cmath>

#include "platform/ui/NavigationController.h"
#include "widgets/NavigationHooks.h"

namespace tvk {

void ShopVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("免费试用");
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const gfx::Rect b = root->bounds();

    menuView_ = ShopMenuView::make({0, kTop, b.size.width, ShopMenuView::kHeight});
    root->addSubview(menuView_);

    const double top = kTop + ShopMenuView::kHeight;
    scrollView_ = ui::ScrollView::make({0, top, b.size.width, b.size.height - top});
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setClipsToBounds(true);
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(sharedController()));
    setDisableEdgePanGesture(*scrollView_, true);
    root->addSubview(scrollView_);

    numberOfPages_ = static_cast<long>(menuView_->buttons().size());
    scrollView_->setContentSize({b.size.width * static_cast<double>(numberOfPages_), b.size.height - top});
    listViews_.assign(static_cast<size_t>(numberOfPages_), nullptr);

    std::weak_ptr<ui::ViewController> weak = sharedController();
    menuView_->didChangeSelectedBlock = [weak](ShopMenuView&, long index) {
        auto self = std::static_pointer_cast<ShopVC>(weak.lock());
        if (!self) return;
        self->loadScrollViewWithPage(index - 1);
        self->loadScrollViewWithPage(index);
        self->loadScrollViewWithPage(index + 1);
        self->scrollView_->setContentOffset(
            {self->scrollView_->frame().size.width * static_cast<double>(index), 0}, true);
    };
    menuView_->setSelectedIndex(0);
}

void ShopVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void ShopVC::loadScrollViewWithPage(long page) {
    if (page < 0 || page >= numberOfPages_) return;
    auto& slot = listViews_[static_cast<size_t>(page)];
    const gfx::Rect b = scrollView_->bounds();
    if (!slot) {
        slot = ShoppingListView::make({0, 0, b.size.width, b.size.height}, page + 1);
        slot->setVc(sharedController());
    }
    if (!slot->superview()) {
        slot->setFrame({static_cast<double>(page) * b.size.width, b.origin.y, b.size.width, b.size.height});
        scrollView_->addSubview(slot);
    }
}

void ShopVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    menuView_->setSelectedIndex(
        static_cast<long>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1);
}

}  // namespace tvk
