/*
 * Lays out the withdrawal list's header and its cells on one shared set of four column fractions,
 * so titles and values line up. Every label comes from one helper with centred text. The cell's
 * labels are built by a nib builder that is registered once. Header and cell both split their
 * current width by those fractions in layoutSubviews.
 */
#include "earnings/CashRecordCell.h"

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

namespace {

// Date, amount, state, type: the date column is the widest.
constexpr double kColumns[] = {0.34, 0.22, 0.24, 0.20};

std::shared_ptr<ui::Label> columnLabel(double size, const char* colour) {
    auto label = ui::Label::make();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colorWithHexString(colour));
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

template <class Labels>
void layoutColumns(const Labels& labels, double width, double height) {
    // The fractions add up to 1, so the columns fill the width. On 320 points they are 108.8,
    // 70.4, 76.8 and 64, each starting where the last ends.
    double x = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double w = width * kColumns[i];
        labels[i]->setFrame({x, 0, w, height});
        x += w;
    }
}

}  // namespace

std::shared_ptr<CashRecordHeader> CashRecordHeader::make(double width) {
    auto header = std::make_shared<CashRecordHeader>(gfx::Rect{0, 0, width, kHeight});
    // A half-point bottom line separates the titles from the rows.
    mx_showBorder(*header, [](MXBorderMaker& make) { make.bottom().mxb_color(colorWithHexString("#dedfe0")).mxb_width(0.5); });
    return header;
}

CashRecordHeader::CashRecordHeader(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const char* titles[] = {"申请日期", "金额(元)", "状态", "方式"};
    // The four titles follow the order of the column fractions: date, amount, state, type.
    for (int i = 0; i < 4; ++i) {
        titles_[i] = columnLabel(14, "#333333");
        titles_[i]->setText(titles[i]);
        addSubview(titles_[i]);
    }
}

void CashRecordHeader::layoutSubviews() { layoutColumns(titles_, bounds().size.width, bounds().size.height); }

struct CashRecordCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // 320 is only a starting width. layoutSubviews places the columns from the bounds at each
        // layout.
        auto cell = std::make_shared<CashRecordCell>(gfx::Rect{0, 0, 320, CashRecordCell::kHeight});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->timeLabel_ = columnLabel(13, "#555555");
        cell->moneyLabel_ = columnLabel(14, "#333333");
        cell->statusLabel_ = columnLabel(13, "#ff7f00");
        cell->cashType_ = columnLabel(13, "#555555");
        for (auto label : {cell->timeLabel_, cell->moneyLabel_, cell->statusLabel_, cell->cashType_}) {
            cell->contentView()->addSubview(label);
        }
        return {cell};
    }
};

void CashRecordCell::registerNib() {
    // Registers only when the name is absent, so each record view can call this as it is built.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &CashRecordCellNib::build);
}

void CashRecordCell::setType(int32_t type) { cashType_->setText(type == 1 ? "支付宝" : "微信"); }

void CashRecordCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The columns span the cell's own bounds, not the content view's, so they line up with the
    // header's full width.
    ui::Label* labels[] = {timeLabel_.get(), moneyLabel_.get(), statusLabel_.get(), cashType_.get()};
    layoutColumns(labels, bounds().size.width, bounds().size.height);
}

}  // namespace tvk
