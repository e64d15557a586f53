/*
 * Builds the Home list's fixed-height bar, its two kinds of section header and its announcement
 * row. Each header lays a white panel over its content view 10 points down, leaving a gap above
 * it, and puts a button over the whole panel. Their layoutSubviews recompute every frame from the
 * current width. A row's margins come from its kind, which typeForRow derives from the row's place
 * in the section; cellHeightForRow turns the same kind into a height that matches the margins
 * setType gives.
 */
#include "shell/HomeSectionViews.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

gfx::Color lineColor() { return colorWithHexString("#cccccc"); }

std::shared_ptr<ui::Label> label(double size, gfx::Color color) {
    auto l = ui::Label::make();
    l->setFont(gfx::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

}  // namespace

HomeNavigationBar::HomeNavigationBar(const gfx::Rect& frame) : ui::View(frame) {
    // Placed below a 20-high top band and 44 high, filling the 64-high bar.
    auto title = ui::Label::make({0, 20, frame.size.width, 44});
    title->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    title->setText("首页");
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setTextColor(gfx::Color::white());
    title->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(title);
}

std::shared_ptr<HomeNavigationBar> HomeNavigationBar::make(double width) {
    return std::make_shared<HomeNavigationBar>(gfx::Rect{0, 0, width, kHeight});
}

// Built at a nominal 320 width; layoutSubviews resizes everything to the table's width.
HomeSectionHeader::HomeSectionHeader() : ui::TableViewHeaderFooterView({0, 0, 320, kHeight}) {
    // Sized before its lines are drawn, so they follow it.
    containView_ = ui::View::make({0, 10, 320, kHeight - 10});
    containView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    containView_->setBackgroundColor(gfx::Color::white());
    titleLabel_ = label(16, lessBlackColor());
    titleLabel_->setFont(gfx::Font::boldSystemFont(16));
    subTitleLabel_ = label(12, colorWithHexString("#999999"));
    moreLabel_ = label(13, tabBarTintColor());
    button_ = ui::Button::make();
    containView_->addSubview(titleLabel_);
    containView_->addSubview(subTitleLabel_);
    containView_->addSubview(button_);
    contentView()->addSubview(containView_);
    // Two top lines, one on the header at y 0 and one on the panel at y 10, frame the gap.
    mx_showBorder(*this, [](MXBorderMaker& m) { m.top().mxb_color(lineColor()); });
    mx_showBorder(*containView_, [](MXBorderMaker& m) {
        m.top().mxb_color(lineColor());
        m.bottom().mxb_color(lineColor());
    });
}

void HomeSectionHeader::layoutSubviews() {
    ui::TableViewHeaderFooterView::layoutSubviews();
    const double w = bounds().size.width;
    // The panel is the header's height less the 10-point gap: 54 at the default 64.
    containView_->setFrame({0, 10, w, bounds().size.height - 10});
    const double h = containView_->bounds().size.height;
    titleLabel_->setFrame({15, 0, 120, h});
    // The caption fills from x 135 to 15 short of the edge and is right-aligned: 170 wide at 320.
    subTitleLabel_->setFrame({135, 0, w - 135 - 15, h});
    subTitleLabel_->setTextAlignment(gfx::TextAlignment::Right);
    // The button covers the whole panel, so a tap anywhere on it reaches the button.
    button_->setFrame({0, 0, w, h});
}

HomeHongBaoHeader::HomeHongBaoHeader() : ui::TableViewHeaderFooterView({0, 0, 320, kHeight}) {
    containView_ = ui::View::make({0, 10, 320, kHeight - 10});
    containView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    containView_->setBackgroundColor(gfx::Color::white());
    badge_ = ui::View::make();
    badge_->setBackgroundColor(colorWithHexString("#E94B35"));
    auto mark = label(16, colorWithHexString("#FFD84D"));
    mark->setText("¥");
    mark->setFont(gfx::Font::boldSystemFont(18));
    mark->setTextAlignment(gfx::TextAlignment::Center);
    // The currency mark fills the whole 40 by 48 badge.
    mark->setFrame({0, 0, 40, 48});
    badge_->addSubview(mark);
    titleLabel_ = label(16, lessBlackColor());
    titleLabel_->setFont(gfx::Font::boldSystemFont(16));
    titleLabel_->setText("抢红包");
    subTitleLabel_ = label(12, colorWithHexString("#999999"));
    actionLabel_ = label(13, gfx::Color::white());
    actionLabel_->setText("去抢红包");
    actionLabel_->setTextAlignment(gfx::TextAlignment::Center);
    actionLabel_->setBackgroundColor(colorWithHexString("#E94B35"));
    button_ = ui::Button::make();
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{badge_, titleLabel_, subTitleLabel_, actionLabel_,
                                                                button_}) {
        containView_->addSubview(v);
    }
    contentView()->addSubview(containView_);
    mxc_setRadius(*badge_, 4);
    // Radius 13 is half the action label's height of 26, which gives it round ends.
    mxc_setRadius(*actionLabel_, 13);
    mx_showBorder(*containView_, [](MXBorderMaker& m) { m.top().mxb_color(lineColor()); });
    mx_showBorder(*this, [](MXBorderMaker& m) { m.top().mxb_color(lineColor()); });
}

void HomeHongBaoHeader::layoutSubviews() {
    ui::TableViewHeaderFooterView::layoutSubviews();
    const double w = bounds().size.width;
    containView_->setFrame({0, 10, w, bounds().size.height - 10});
    // The badge and the action label are centred in the 68-high panel: 10 + 48 + 10 and 21 + 26 +
    // 21.
    badge_->setFrame({15, 10, 40, 48});
    titleLabel_->setFrame({67, 12, w - 67 - 100, 22});
    subTitleLabel_->setFrame({67, 36, w - 67 - 100, 18});
    // The action label ends 15 from the edge, so it starts at x 229 when w is 320.
    actionLabel_->setFrame({w - 15 - 76, 21, 76, 26});
    button_->setFrame(containView_->bounds());
}

MessageSimpleCell::MessageSimpleCell() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::white());
    contentView()->setBackgroundColor(gfx::Color::white());
    dot_ = ui::View::make();
    dot_->setBackgroundColor(tabBarTintColor());
    titleLabel_ = label(14, colorWithHexString("#666666"));
    contentView()->addSubview(dot_);
    contentView()->addSubview(titleLabel_);
    mxc_setRadius(*dot_, 2);
}

int MessageSimpleCell::typeForRow(int row, int count) {
    // With count 4, rows 0, 1, 2 and 3 give kinds 1, 0, 0 and 2; with count 1, every row gives 3.
    if (count == 1) return 3;
    if (row == 0) return 1;
    if (row == count - 1) return 2;
    return 0;
}

double MessageSimpleCell::cellHeightForRow(int row, int count) {
    // Heights are 24 plus the margin setType gives, 10 for a first or last row; an only row is 44
    // with no margins.
    switch (typeForRow(row, count)) {
        case 3:
            return 44;
        case 1:
        case 2:
            return 34;
        default:
            return 24;
    }
}

void MessageSimpleCell::setType(int type) {
    // Kind 1 gets a top margin and kind 2 a bottom margin; kinds 0 and 3 get none. setNeedsLayout
    // applies the margins at the next layout.
    topMargin_ = type == 1 ? 10 : 0;
    bottomMargin_ = type == 2 ? 10 : 0;
    setNeedsLayout();
}

void MessageSimpleCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The title greys while the row is touched and returns to #666666 afterwards.
    titleLabel_->setTextColor(colorWithHexString(highlighted ? "#999999" : "#666666"));
}

void MessageSimpleCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = contentView()->bounds();
    // The title and dot use the height left inside the margins; a first row 34 high gives h 24 and
    // puts the dot at y 10 + 12 - 2 = 20.
    const double h = b.size.height - topMargin_ - bottomMargin_;
    titleLabel_->setFrame({27, topMargin_, b.size.width - 27 - 15, h});
    dot_->setFrame({15, topMargin_ + h / 2 - 2, 4, 4});
}

}  // namespace tvk
