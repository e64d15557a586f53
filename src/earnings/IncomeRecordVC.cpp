/*
 * A base screen for a list of one kind of income record. It sets up a grouped table, a header
 * loaded by the subclass, an empty-state label and pull to refresh. Shortly after loading, it
 * starts a refresh on the table. loadRecords refreshes the header total, shows the empty label
 * when the table has no rows, and ends the pull. Subclasses supply only the header and the total
 * text, and loadHeader must set profitLabel_ before viewDidLoad writes to it.
 */
#include "earnings/IncomeRecordVC.h"

#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "platform/base/RunLoop.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

// Keeps the title for viewDidLoad and the cell name used when a row is dequeued.
IncomeRecordVC::IncomeRecordVC(std::string title, std::string cellName)
    : title_(std::move(title)), cellName_(std::move(cellName)) {}

void IncomeRecordVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(title_);
    // The inset below the bar is set here.
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const double w = root->bounds().size.width;

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // With automatic insets off, the inset and the negative offset keep the header 64 points below
    // the top.
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setContentOffset({0, -kTop});
    auto self = std::static_pointer_cast<IncomeRecordVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

    // The subclass registers the list's cell here and sets profitLabel_, which the next lines rely
    // on.
    auto header = loadHeader(*tableView_);
    // Stretches the header to the screen width and keeps its height from the builder, 126 points.
    header->setFrame({0, 0, w, header->frame().size.height});
    profitLabel_->setText(profitString());
    tableView_->setTableHeaderView(header);
    const double headerHeight = header->frame().size.height;

    // Placed 40 points under the header: with a 126-point header it sits at y = 166.
    emptyLabel_ = ui::Label::make({0, headerHeight + 40, w, 20});
    emptyLabel_->setText("暂无收益记录");
    emptyLabel_->setFont(gfx::Font::systemFont(14));
    emptyLabel_->setTextColor(colorWithHexString("#999999"));
    emptyLabel_->setTextAlignment(gfx::TextAlignment::Center);
    emptyLabel_->setHidden(true);
    tableView_->addSubview(emptyLabel_);
    root->addSubview(tableView_);

    std::weak_ptr<IncomeRecordVC> weak = self;
    addPullToRefresh(*tableView_, [weak] {
        if (auto screen = weak.lock()) screen->loadRecords();
    });
    // Begins the refresh on the table after kFirstLoadDelay; the weak pointer skips a screen
    // already closed.
    base::RunLoop::main().postAfter(kFirstLoadDelay, [weak] {
        if (auto screen = weak.lock()) startPullToRefresh(*screen->tableView_);
    });
}

void IncomeRecordVC::loadRecords() {
    // Nothing to fetch: the pull ends and the list says when it is empty.
    profitLabel_->setText(profitString());
    // The data source reports zero rows, so the empty label is shown after every load.
    emptyLabel_->setHidden(tableView_->numberOfRowsInSection(0) > 0);
    stopPullToRefresh(*tableView_);
}

namespace {

// The list's row kind registered, and its header from its interface file.
template <class Cell, class Header>
std::shared_ptr<Header> loadListParts(ui::TableView& table) {
    // Registers the row and header builders before the header is created from its builder.
    Cell::registerNib();
    table.registerCellNib(Cell::kClassName);
    Header::registerNib();
    return xibView<Header>();
}

}  // namespace

std::shared_ptr<ui::View> UserShareRecordVC::loadHeader(ui::TableView& table) {
    auto header = loadListParts<ShareRecordCell, ShareRecordHeaderView>(table);
    // A raw pointer into the header, which stays alive because the table keeps it as its header
    // view.
    profitLabel_ = header->shareProfitLabel();
    return header;
}

std::shared_ptr<ui::View> UserInviteRecordVC::loadHeader(ui::TableView& table) {
    auto header = loadListParts<InviteRecordCell, InviteRecordHeaderView>(table);
    profitLabel_ = header->InviteProfitLabel();
    return header;
}

std::string UserShareRecordVC::profitString() const {
    auto user = MUser::currentUser();
    // With no member logged in, the total reads "0.00".
    return user ? missionIncomeString(*user) : "0.00";
}

std::string UserInviteRecordVC::profitString() const {
    auto user = MUser::currentUser();
    return user ? inviteIncomeString(*user) : "0.00";
}

}  // namespace tvk
