#include "earnings/IncomeRecordVC.h"

#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "platform/base/RunLoop.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

namespace {
constexpr double kHeaderHeight = 90;
}  // namespace

IncomeRecordVC::IncomeRecordVC(std::string title, std::string caption)
    : title_(std::move(title)), caption_(std::move(caption)) {}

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
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setContentOffset({0, -kTop});
    auto self = std::static_pointer_cast<IncomeRecordVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));

    auto header = ui::View::make({0, 0, w, kHeaderHeight});
    header->setBackgroundColor(tabBarTintColor());
    auto caption = ui::Label::make({0, 14, w, 20});
    caption->setText(caption_);
    caption->setFont(gfx::Font::systemFont(13));
    caption->setTextColor(gfx::Color::rgba(1, 1, 1, 0.85));
    caption->setTextAlignment(gfx::TextAlignment::Center);
    header->addSubview(caption);
    profitLabel_ = ui::Label::make({0, 36, w, 40});
    profitLabel_->setFont(gfx::Font::boldSystemFont(30));
    profitLabel_->setTextColor(gfx::Color::white());
    profitLabel_->setTextAlignment(gfx::TextAlignment::Center);
    profitLabel_->setText(profitString());
    header->addSubview(profitLabel_);
    tableView_->setTableHeaderView(header);

    emptyLabel_ = ui::Label::make({0, kHeaderHeight + 40, w, 20});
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
    base::RunLoop::main().postAfter(kFirstLoadDelay, [weak] {
        if (auto screen = weak.lock()) startPullToRefresh(*screen->tableView_);
    });
}

void IncomeRecordVC::loadRecords() {
    // Nothing to fetch: the pull ends and the list says it is empty.
    profitLabel_->setText(profitString());
    emptyLabel_->setHidden(false);
    stopPullToRefresh(*tableView_);
}

std::string UserShareRecordVC::profitString() const {
    auto user = MUser::currentUser();
    return user ? missionIncomeString(*user) : "0.00";
}

std::string UserInviteRecordVC::profitString() const {
    auto user = MUser::currentUser();
    return user ? inviteIncomeString(*user) : "0.00";
}

}  // namespace tvk
