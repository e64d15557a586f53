/*
 * Shows the system message list: a grouped table of MessageCell rows filled from elements_, which
 * starts as the cached messages and is replaced when a page-0 request succeeds. viewDidLoad makes
 * this controller the table's data source and delegate. It also installs a pull-to-refresh that
 * resets currentPage_ to 0 and calls getMessageWithPage. Each request is an MGlobal kept in
 * requests_ until its completion has returned, and that completion reaches the controller only
 * through a weak pointer. Tapping a row pushes a WebVC with the message's title and url.
 */
#include "shell/MessageVC.h"

#include <algorithm>

#include "core/util/DateTexts.h"
#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/WebVC.h"

namespace tvk {

// The push timestamp is read as seconds since 1970, and cusString turns the resulting date into
// text.
std::string timeString(const PBMessage& message) {
    return cusString(base::Date::fromTimeIntervalSince1970(message.pushtimestamp()));
}

MessageCell::MessageCell() {
    titleLabel_ = ui::Label::make();
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(lessBlackColor());
    timeLabel_ = ui::Label::make();
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextColor(colorWithHexString("#999999"));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    line_ = ui::View::make();
    line_->setBackgroundColor(colorWithHexString("#e5e5e5"));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(line_);
}

// The time column is a fixed 90 wide at the right, with a margin of 15; the title takes the rest,
// less a gap of 20. With a content width of 375 the title is 250 wide and the time starts at 270.
// The separator runs from 15 to the right edge in the bottom half point.
void MessageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = contentView()->bounds();
    const double timeWidth = 90;
    titleLabel_->setFrame({15, 0, b.size.width - 15 - timeWidth - 20, b.size.height});
    timeLabel_->setFrame({b.size.width - 15 - timeWidth, 0, timeWidth, b.size.height});
    line_->setFrame({15, b.size.height - 0.5, b.size.width - 15, 0.5});
}

void MessageVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("系统消息");
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto root = view();
    root->setBackgroundColor(colorWithHexString("#eeeeee"));
    elements_ = MGlobal::systemMessagesCache();

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(colorWithHexString("#eeeeee"));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->registerCellClass<MessageCell>(MessageCell::kClassName);
    auto self = std::dynamic_pointer_cast<MessageVC>(sharedController());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // Automatic inset adjustment is off, so the 64 of top inset keeps the first row below the bar
    // area; an offset of -kTop shows the table scrolled to that first row.
    tableView_->setContentInset({kTop, 0, 0, 0});
    tableView_->setScrollIndicatorInsets({kTop, 0, 0, 0});
    tableView_->setContentOffset({0, -kTop});
    root->addSubview(tableView_);

    std::weak_ptr<MessageVC> weak = self;
    addPullToRefresh(*tableView_, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->currentPage_ = 0;
        self->getMessageWithPage(self->currentPage_);
    });
    // Begins the refresh state as soon as the view loads, on top of the cached list.
    startPullToRefresh(*tableView_);
}

void MessageVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void MessageVC::getMessageWithPage(int32_t page) {
    auto request = std::make_shared<MGlobal>();
    requests_.push_back(request);
    std::weak_ptr<MessageVC> weak = std::dynamic_pointer_cast<MessageVC>(sharedController());
    const MGlobal* key = request.get();
    request->getSystemMessageWithPage(page, [weak, page, key](std::optional<MGlobal::Messages> messages,
                                                              std::optional<base::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // Only a successful answer for page 0 replaces the list. An error, an empty optional or
        // any other page leaves elements_ as it was, but the refresh indicator is stopped in every
        // case.
        if (!error && messages && page == 0) {
            self->elements_ = std::move(*messages);
            self->tableView_->reloadData();
        }
        stopPullToRefresh(*self->tableView_);
        // Released after the completion has returned: the request owns it until then.
        base::dispatchMain([weak, key] {
            // The request is matched by the raw address captured before the call, so the
            // completion holds no owning pointer to its own request.
            if (auto self = weak.lock()) std::erase_if(self->requests_, [key](auto& r) { return r.get() == key; });
        });
    });
}

int MessageVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> MessageVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MessageCell>(table.dequeueReusableCell(MessageCell::kClassName, indexPath));
    // A negative row turns into a huge size_t here, so it fails the size test too; an out-of-range
    // row gets the dequeued cell back unfilled.
    if (!cell || static_cast<size_t>(indexPath.row) >= elements_.size()) return cell;
    const auto& message = *elements_[static_cast<size_t>(indexPath.row)];
    cell->titleLabel()->setText(message.title());
    cell->timeLabel()->setText(timeString(message));
    return cell;
}

void MessageVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    const auto& message = *elements_[static_cast<size_t>(indexPath.row)];
    auto navigation = navigationController();
    if (!navigation) return;
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::make_shared<WebVC>(message.title(), message.url()), true);
}

}  // namespace tvk
