/*
 * Shows the cached income ranking at once, then asks the server for the current one on load and on
 * every pull to refresh. A reply replaces the rows and reloads the table, while an error keeps the
 * old rows and shows a message. Each request object lives in request_ until its callback runs. The
 * table callbacks read rows straight from elements_, so the row count and the cell lookup always
 * agree.
 */
#include "earnings/IncomeRankVC.h"

#include "earnings/IncomeDisplayTexts.h"
#include "earnings/IncomeRankCell.h"
#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/MemberText.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

void IncomeRankVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle("收入榜");
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    // Filling from the cache first means the list is not empty while the network request runs.
    elements_ = MMoney::userIncomeRankCache();

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setSeparatorInset({0, 88, 0, 0});
    tableView_->setSeparatorColor(colorWithHexString("cccccc"));
    tableView_->setRowHeight(IncomeRankCell::kHeight);
    IncomeRankCell::registerNib();
    tableView_->registerCellNib(IncomeRankCell::kClassName);
    // Automatic inset adjustment is off, so the 64-point top inset and the matching negative
    // offset keep the first row below the bar.
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setScrollIndicatorInsets({kTop, 0, 0, 0});
    tableView_->setContentOffset({0, -kTop});
    // Requires the controller to be owned by a shared pointer, which is why it must be created
    // with make_shared.
    auto self = std::static_pointer_cast<IncomeRankVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);

    std::weak_ptr<IncomeRankVC> weak = self;
    // Captures a weak pointer so the refresh closure does not keep a closed screen alive.
    addPullToRefresh(*tableView_, [weak] {
        if (auto screen = weak.lock()) screen->getIncomeRankList();
    });
    getIncomeRankList();
}

void IncomeRankVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void IncomeRankVC::getIncomeRankList() {
    // A new request object for each call, so a pull during a running request replaces the stored
    // one.
    request_ = std::make_shared<MMoney>();
    std::weak_ptr<IncomeRankVC> weak = std::static_pointer_cast<IncomeRankVC>(sharedController());
    // With an error, the rows stay as they were; with neither rows nor error, nothing changes. In
    // all three cases the pull is ended and the request released.
    request_->getUserIncomeRank([weak](std::optional<MMoney::IncomeRanks> ranks, std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            HubHelper::showErrorWithError(*error);
        } else if (ranks) {
            self->elements_ = std::move(*ranks);
            self->tableView_->reloadData();
        }
        stopPullToRefresh(*self->tableView_);
        self->request_.reset();
    });
}

int IncomeRankVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> IncomeRankVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IncomeRankCell>(
        table.dequeueReusableCell(IncomeRankCell::kClassName, indexPath));
    if (!cell) return nullptr;
    // The index is in range because the row count comes from the same vector; at() would throw
    // otherwise.
    const auto& row = elements_.at(static_cast<size_t>(indexPath.row));
    setImageWithURLString(*cell->userImage(), row.rank.avatarurl());
    cell->rankNumberLabel()->setText(row.numberString);
    setMemberText(*cell->userNameLabel(), row.rank.nickname());
    // Leaves the label empty when no income text can be made for the row.
    cell->moneyLabel()->setText(incomeString(row.rank).value_or(""));
    cell->inviteNumberLabel()->setText(inviteAmountString(row.rank));
    return cell;
}

void IncomeRankVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Deselects without animation, so a tap leaves no highlight and opens nothing.
    table.deselectRow(indexPath, false);
}

}  // namespace tvk
