/*
 * Builds the reusable rows of the item-detail table. FSDRowsNib has one builder each for the
 * section header, the numbered step cell and the keyword cell, and each class's registerNib
 * registers its builder once under kClassName. The builders create subviews with their fixed text
 * and styles. Each layoutSubviews places them from the current width, so the 320-point build width
 * lasts only until the first layout. kLine supplies the separator colour and circle the round
 * number badge.
 */
#include "shopping/screens/FSDRows.h"

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

const gfx::Color kLine = colorWithHexString("#e5e5e5");

// A radius of 12 is half the 24-point frame that layout gives the badge, which makes it a circle.
std::shared_ptr<ui::Label> circle() {
    auto l = makeLabel(13, gfx::Color::white());
    l->setTextAlignment(gfx::TextAlignment::Center);
    mxc_setRadius(*l, 12);
    return l;
}

}  // namespace

struct FSDRowsNib {
    static std::vector<std::shared_ptr<ui::View>> header(ui::Responder*) {
        auto view = std::make_shared<FSDSectionHeader>(gfx::Rect{0, 0, 320, FSDSectionHeader::kHeight});
        view->contentView()->setBackgroundColor(gfx::Color::white());
        view->titleLabel_ = makeLabel(16, lessBlackColor());
        view->titleLabel_->setContentInsets({0, 12, 0, 12});
        view->contentView()->addSubview(view->titleLabel_);
        // The header draws a top line on itself, and layoutSubviews adds a bottom line on its
        // label, so the title is ruled above and below.
        mx_showBorder(*view, [](MXBorderMaker& m) { m.top().mxb_color(kLine); });
        return {view};
    }
    static std::vector<std::shared_ptr<ui::View>> step(ui::Responder*) {
        auto cell = std::make_shared<FSDStepCell>(gfx::Rect{0, 0, 320, 36});
        cell->setBackgroundColor(gfx::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->numLabel_ = circle();
        cell->titleLabel_ = makeLabel(14, colorWithHexString("#666666"), 0);
        cell->titleLabel_->setFont(FSDStepCell::titleFont());
        cell->contentView()->addSubview(cell->numLabel_);
        cell->contentView()->addSubview(cell->titleLabel_);
        return {cell};
    }
    static std::vector<std::shared_ptr<ui::View>> keyword(ui::Responder*) {
        auto cell = std::make_shared<FSDKeywordCell>(gfx::Rect{0, 0, 320, FSDKeywordCell::kHeight});
        cell->setBackgroundColor(gfx::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->numLabel_ = circle();
        cell->numLabel_->setBackgroundColor(colorWithHexString("#FF6633"));
        // The keyword badge always shows the same character on an orange fill, unlike step badges,
        // whose number and colour are set elsewhere.
        cell->numLabel_->setText("搜");
        cell->typeLabel_ = makeLabel(14, colorWithHexString("#999999"));
        cell->typeLabel_->setText("搜索关键词");
        cell->titleLabel_ = makeLabel(16, lessBlackColor());
        cell->sortRangeLabel_ = makeLabel(14, colorWithHexString("#999999"));
        cell->sortRangeLabel_->setText("排序方式");
        cell->sortTypeLabel_ = makeLabel(14, lessBlackColor());
        cell->sortTypeLabel_->setTextAlignment(gfx::TextAlignment::Right);
        cell->sortTypeLabel_->setContentInsets({0, 0, 0, 10});
        cell->keywordButton_ = ui::Button::make();
        cell->keywordButton_->setTitle("复制关键词", ui::ControlStateNormal);
        cell->keywordButton_->setTitleColor(colorWithHexString("#FF6633"), ui::ControlStateNormal);
        cell->keywordButton_->titleLabel()->setFont(gfx::Font::systemFont(13));
        mxc_setRadius(*cell->keywordButton_, 2, 1, colorWithHexString("#FF6633"));
        cell->bottomLineView_ = ui::View::make();
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->numLabel_, cell->typeLabel_, cell->titleLabel_, cell->keywordButton_,
                 cell->sortRangeLabel_, cell->sortTypeLabel_, cell->bottomLineView_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void FSDSectionHeader::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &FSDRowsNib::header);
}
void FSDStepCell::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &FSDRowsNib::step);
}
void FSDKeywordCell::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &FSDRowsNib::keyword);
}

void FSDSectionHeader::layoutSubviews() {
    ui::TableViewHeaderFooterView::layoutSubviews();
    titleLabel_->setFrame(contentView()->bounds());
    mx_showBorder(*titleLabel_, [](MXBorderMaker& m) { m.bottom().mxb_color(kLine); });
}

void FSDStepCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    numLabel_->setFrame({12, 6, 24, 24});
    // The text starts at x 48, and a width of w − kTextInset ends it 10 points from the right edge
    // (48 + w − 58 = w − 10). Losing 8 from the height leaves 4 points above and below. For w =
    // 320, the text is 262 wide.
    titleLabel_->setFrame({48, 4, w - kTextInset, bounds().size.height - 8});
}

void FSDKeywordCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    numLabel_->setFrame({12, 12, 24, 24});
    typeLabel_->setFrame({48, 0, w - 48, 48});
    // The cell is three 48-high bands: type at 0, keyword at 48 and sort at 96. The keyword stops
    // at w − 150, leaving room before the copy button at w − 100. The button's y of 58 centres its
    // 28 points in the 48–96 band.
    titleLabel_->setFrame({48, 48, w - 150, 48});
    keywordButton_->setFrame({w - 100, 58, 88, 28});
    // Both sort labels share the third band. The range label is left-aligned in 100 points, and
    // the type label is right-aligned across the full width, so their texts sit at opposite ends.
    sortRangeLabel_->setFrame({48, 96, 100, 48});
    sortTypeLabel_->setFrame({48, 96, w - 48, 48});
    // The 1-point line at y 143 fills the last point of the 144-high cell.
    bottomLineView_->setFrame({0, 143, w, 1});
    // Top borders mark the cell's top edge, the start of the sort band and the very bottom.
    for (auto* view : {static_cast<ui::View*>(typeLabel_.get()), static_cast<ui::View*>(sortTypeLabel_.get()),
                       bottomLineView_.get()}) {
        mx_showBorder(*view, [](MXBorderMaker& m) { m.top().mxb_color(kLine); });
    }
}

}  // namespace tvk
