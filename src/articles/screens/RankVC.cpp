#include "articles/screens/RankVC.h"

namespace tvk {

void RankVC::setCurrentSelected(long index) {
    currentSelected_ = index;
    if (header_) header_->setCurrentSelected(index);
}

void RankVC::viewDidLoad() {
    PagedTabsVC::viewDidLoad();
    setTitle("排行榜");
    view()->setBackgroundColor(gfx::Color::white());
    header_ = RankHeader::make(tabBarFrame(RankHeader::kHeight));
    addTabBar(header_, static_cast<long>(header_->buttons().size()));
    header_->didChangeSelectedBlock = [block = selectionBlock()](RankHeader&, long index) { block(index); };
    header_->setCurrentSelected(currentSelected_);
}

void RankVC::didChangeSelected(long index) {
    currentSelected_ = index;
    PagedTabsVC::didChangeSelected(index);
    // Only the list shown scrolls to its top on a status-bar tap.
    const auto& lists = listViews();
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i]) lists[i]->scrollViewToTop(static_cast<long>(i) == index);
    }
}

std::shared_ptr<RankListView> RankVC::makePage(long page, const gfx::Rect& frame) {
    // The page index is the rank type.
    return RankListView::make(frame, page);
}

}  // namespace tvk
