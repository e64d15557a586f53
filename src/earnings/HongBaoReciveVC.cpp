/*
 * Lists who received a wave's red packet, one page at a time. A pull reloads page 0, and infinite
 * scrolling asks for the next page. Each request gets its own MHongBao, which requests_ holds
 * until that request's completion has returned. pageArrived drops answers for pages that are no
 * longer current, then replaces or appends rows and offers further scrolling only after a full
 * page.
 */
#include "earnings/HongBaoReciveVC.h"

#include <algorithm>

#include "earnings/HBReciveCell.h"
#include "earnings/HongBaoDisplayTexts.h"
#include "platform/base/RunLoop.h"
#include "widgets/AppColor.h"
#include "widgets/MemberText.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

void HongBaoReciveVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle("查看大家手气");
    auto root = view();
    root->setBackgroundColor(lightLightGrayColor());
    elements_.clear();

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setSeparatorColor(gfx::Color::rgba(0, 0, 0, 0.08));
    tableView_->registerCellClass<HBReciveCell>(HBReciveCell::kClassName);
    // The table is inset by kTop by hand because automatic inset adjustment is turned off above.
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setScrollIndicatorInsets({kTop, 0, 0, 0});
    auto self = std::dynamic_pointer_cast<HongBaoReciveVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);

    // The refresh handlers capture the controller weakly, so they do not keep it alive, and after
    // it is gone they do nothing.
    std::weak_ptr<HongBaoReciveVC> weak = self;
    addPullToRefresh(*tableView_, [weak] {
        if (auto vc = weak.lock()) {
            vc->currentPage_ = 0;
            vc->getOrdersWithPage(0);
        }
    });
    addInfiniteScrolling(*tableView_, [weak] {
        // The page counter advances before the request goes out, so on failure pageArrived must
        // step it back.
        if (auto vc = weak.lock()) vc->getOrdersWithPage(++vc->currentPage_);
    });
    // The first load runs as a pull, and infinite scrolling stays off until a full page has
    // arrived.
    startPullToRefresh(*tableView_);
    setInfiniteScrollingEnable(*tableView_, false);
}

void HongBaoReciveVC::getOrdersWithPage(int32_t page) {
    auto request = std::make_shared<MHongBao>();
    requests_.push_back(request);
    std::weak_ptr<HongBaoReciveVC> weak = std::dynamic_pointer_cast<HongBaoReciveVC>(sharedController());
    MHongBao* key = request.get();
    request->getHongBaoReceiveInfoListWithIdx(
        idx_, page, kPageSize, [weak, page, key](std::optional<MHongBao::ReceiveInfos> infos, auto error) {
            auto self = weak.lock();
            if (!self) return;
            self->pageArrived(page, infos, error);
            // Let go once the model's own completion has returned.
            base::dispatchMain([weak, key] {
                if (auto vc = weak.lock())
                    std::erase_if(vc->requests_, [key](auto& r) { return r.get() == key; });
            });
        });
}

void HongBaoReciveVC::pageArrived(int32_t page, const std::optional<MHongBao::ReceiveInfos>& infos,
                                  const std::optional<base::Error>& error) {
    // A pull or another page asked for since: this answer is no longer wanted, the newer one decides.
    if (page != currentPage_) return;
    if (error) {
        // A failed page steps the counter back so that the next scroll asks for the same page
        // again; a failed page 0 stays at 0.
        if (page >= 1) currentPage_ = page - 1;
    } else {
        // Page 0 replaces the list, and later pages append to it.
        if (page == 0) elements_.clear();
        if (infos) elements_.insert(elements_.end(), infos->begin(), infos->end());
        tableView_->reloadData();
        // Size above kPageSize - 1 means a full page came back, so more may exist; a short page or
        // none ends scrolling.
        setInfiniteScrollingEnable(*tableView_, infos && infos->size() > kPageSize - 1);
    }
    // The pull spinner stops only at page 0, while the scrolling spinner stops on every answer
    // that is still current.
    if (currentPage_ < 1) stopPullToRefresh(*tableView_);
    stopInfiniteScrolling(*tableView_);
}

int HongBaoReciveVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> HongBaoReciveVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<HBReciveCell>(
        table.dequeueReusableCell(HBReciveCell::kClassName, indexPath));
    // at() throws on a row past the list instead of reading beyond it.
    const auto& info = *elements_.at(static_cast<size_t>(indexPath.row));
    setImageWithURLString(*cell->avatarImageView(), info.receiver().avatarurl(), std::nullopt);
    setMemberText(*cell->nameLabel(), info.receiver().nickname());
    cell->timeLabel()->setText(timeString(info));
    cell->moneyLabel()->setText(moneyString(info));
    cell->setRank(info.result().receiverank());
    return cell;
}

}  // namespace tvk
