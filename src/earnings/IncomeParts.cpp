/*
 * Builds the income screen's views in code. IncomeHeader holds back, title, tips, amount and two
 * tabs over a white marker; IncomeViewHeader holds three column titles; the two row cells get
 * their subviews from IncomeCellNibs factories registered under each cell's class name. Frames are
 * set in layoutSubviews from the current bounds, except the marker's first frame in the
 * constructor. A tab touch goes through buttonsTouched to setCurrentSelected, which slides the
 * marker and then calls didChangeSelectedBlock.
 */
#include "earnings/IncomeParts.h"

#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

namespace {

// The tab strip along the header's bottom; the marker takes its last 3 points, so tabs are 41
// high.
constexpr double kTabsHeight = 44;
constexpr double kMarkerHeight = 3;

// Every label here comes from this helper; callers set the text.
std::shared_ptr<ui::Label> label(double size, gfx::Color colour, gfx::TextAlignment alignment, bool bold = false) {
    auto l = ui::Label::make();
    l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    l->setTextColor(colour);
    l->setTextAlignment(alignment);
    return l;
}

}  // namespace

std::shared_ptr<IncomeHeader> IncomeHeader::make(double width) {
    auto header = std::make_shared<IncomeHeader>(gfx::Rect{0, 0, width, kHeight});
    // A 0.3-wide white line along the header's bottom.
    mx_showBorder(*header, [](MXBorderMaker& make) {
        make.bottom().mxb_color(gfx::Color::white()).mxb_width(0.3);
    });
    return header;
}

IncomeHeader::IncomeHeader(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(tabBarTintColor());
    backButton_ = ui::Button::make();
    // A missing image leaves the back button without one.
    if (auto image = ui::Image::imageNamed("comm_icon_back_white")) backButton_->setImage(*image, ui::ControlStateNormal);
    addSubview(backButton_);
    titleLabel_ = label(17, gfx::Color::white(), gfx::TextAlignment::Center, true);
    titleLabel_->setText("收益明细");
    addSubview(titleLabel_);
    tipsLabel_ = label(13, gfx::Color::rgba(1, 1, 1, 0.85), gfx::TextAlignment::Center);
    addSubview(tipsLabel_);
    moneyLabel_ = label(40, gfx::Color::white(), gfx::TextAlignment::Center, true);
    addSubview(moneyLabel_);
    const char* titles[] = {"任务收益", "邀请收益"};
    for (int i = 0; i < 2; ++i) {
        auto button = ui::Button::make();
        // The tag is the tab index, which buttonsTouched hands to setCurrentSelected.
        button->setTag(i);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->addTarget(this, &IncomeHeader::buttonsTouched, ui::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    // First marker frame under tab 0; at width 320 and height 200 it is x 12, y 197, width 136.
    bottomLine_ = ui::View::make({12, frame.size.height - kMarkerHeight, frame.size.width / 2 - 24, kMarkerHeight});
    bottomLine_->setBackgroundColor(gfx::Color::white());
    addSubview(bottomLine_);
}

// At width 320 index 1 gives 172, so the 136-wide marker keeps 12 points free on each side of its
// 160-wide tab.
double IncomeHeader::markerX(long index) const { return index == 0 ? 12 : bounds().size.width / 2 + 12; }

void IncomeHeader::setCurrentSelected(long index) {
    // A repeat index returns before the block; since currentSelected_ starts at -777, the first
    // choice of 0 or 1 always passes and fires the block.
    if (index == currentSelected_) return;
    currentSelected_ = index;
    gfx::Rect frame = bottomLine_->frame();
    frame.origin.x = markerX(index);
    // The block captures the view pointer and the target frame by value, so it keeps the line
    // alive until the animation runs.
    auto line = bottomLine_;
    ui::View::animateWithDuration(0.25, [line, frame] { line->setFrame(frame); });
    // The block sees the new index already stored in currentSelected_.
    if (didChangeSelectedBlock) didChangeSelectedBlock(*this, index);
}

void IncomeHeader::buttonsTouched(ui::Control& sender) { setCurrentSelected(sender.tag()); }

void IncomeHeader::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    backButton_->setFrame({0, 20, 44, 44});
    titleLabel_->setFrame({60, 20, w - 120, 44});
    tipsLabel_->setFrame({12, 72, w - 24, 18});
    moneyLabel_->setFrame({12, 92, w - 24, 50});
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Each tab takes half the width from h - 44; at 320 by 200 the second tab is at x 160, y
        // 156, 160 wide and 41 high.
        buttons_[i]->setFrame({static_cast<double>(i) * w / 2, h - kTabsHeight, w / 2, kTabsHeight - kMarkerHeight});
    }
    // Before any choice currentSelected_ is -777, clamped here to 0 so the marker sits under the
    // first tab.
    bottomLine_->setFrame({markerX(currentSelected_ < 0 ? 0 : currentSelected_), h - kMarkerHeight, w / 2 - 24, kMarkerHeight});
}

std::shared_ptr<IncomeViewHeader> IncomeViewHeader::make(double width) {
    auto header = std::make_shared<IncomeViewHeader>(gfx::Rect{0, 0, width, kHeight});
    mx_showBorder(*header, [](MXBorderMaker& make) {
        // A 0.5-wide grey line along the bottom of the column titles.
        make.bottom().mxb_color(colorWithHexString("#dedfe0")).mxb_width(0.5);
    });
    return header;
}

IncomeViewHeader::IncomeViewHeader(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const gfx::Color grey = colorWithHexString("#999999");
    userLabel_ = label(13, grey, gfx::TextAlignment::Left);
    userLabel_->setText("任务");
    inviteLabel_ = label(13, grey, gfx::TextAlignment::Center);
    inviteLabel_->setText("邀请收入(元)");
    moneyLabel_ = label(13, grey, gfx::TextAlignment::Right);
    moneyLabel_->setText("收益(元)");
    addSubview(userLabel_);
    addSubview(inviteLabel_);
    addSubview(moneyLabel_);
}

// Only showing renames the titles; hiding again afterwards keeps "好友" and "分享收入(元)".
void IncomeViewHeader::isHiddenInviteOrNot(bool hidden) {
    inviteLabel_->setHidden(hidden);
    if (hidden) return;
    userLabel_->setText("好友");
    moneyLabel_->setText("分享收入(元)");
}

void IncomeViewHeader::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    userLabel_->setFrame({15, 0, w / 3, h});
    inviteLabel_->setFrame({w / 3, 0, w / 3, h});
    // Three equal columns, the right one moved 15 left so it ends 15 from the edge: at w 300 it
    // spans 185 to 285.
    moneyLabel_->setFrame({w * 2 / 3 - 15, 0, w / 3, h});
}

// A friend of both cells so it can set their private subviews; each factory returns one 320 by 50
// cell, adding backView first so it lies beneath the labels.
struct IncomeCellNibs {
    static std::vector<std::shared_ptr<ui::View>> mission(ui::Responder*) {
        auto cell = std::make_shared<IncomeMissonCell>(gfx::Rect{0, 0, 320, 50});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->backView_ = ui::View::make();
        cell->contentLabel_ = label(14, colorWithHexString("#333333"), gfx::TextAlignment::Left);
        cell->timeLabel_ = label(11, colorWithHexString("#999999"), gfx::TextAlignment::Left);
        cell->moneyLabel_ = label(15, colorWithHexString("#ff7f00"), gfx::TextAlignment::Right);
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{cell->backView_, cell->contentLabel_,
                                                                          cell->timeLabel_, cell->moneyLabel_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
    static std::vector<std::shared_ptr<ui::View>> invite(ui::Responder*) {
        auto cell = std::make_shared<IncomeInviteCell>(gfx::Rect{0, 0, 320, 50});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->backView_ = ui::View::make();
        cell->userLabel_ = label(14, colorWithHexString("#333333"), gfx::TextAlignment::Left);
        cell->inviteIncomeLabel_ = label(15, colorWithHexString("#ff7f00"), gfx::TextAlignment::Center);
        cell->shareIncomeLabel_ = label(15, colorWithHexString("#333333"), gfx::TextAlignment::Right);
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->backView_, cell->userLabel_, cell->inviteIncomeLabel_, cell->shareIncomeLabel_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void IncomeMissonCell::registerNib() {
    // The contains check registers each class name once, however many lists are built.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &IncomeCellNibs::mission);
}

void IncomeMissonCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    backView_->setFrame(bounds());
    contentLabel_->setFrame({15, 6, w - 130, 22});
    timeLabel_->setFrame({15, 28, w - 130, 16});
    // The amount takes a 100-wide column ending 15 from the right; the 130 taken off the text
    // width leaves room for it.
    moneyLabel_->setFrame({w - 115, 0, 100, h});
}

void IncomeInviteCell::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &IncomeCellNibs::invite);
}

void IncomeInviteCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // backView fills the cell so the row tint covers it.
    backView_->setFrame(bounds());
    // The friend column is 15 narrower so it ends at the first third, where the invite column
    // starts.
    userLabel_->setFrame({15, 0, w / 3 - 15, h});
    inviteIncomeLabel_->setFrame({w / 3, 0, w / 3, h});
    shareIncomeLabel_->setFrame({w * 2 / 3 - 15, 0, w / 3, h});
}

}  // namespace tvk
