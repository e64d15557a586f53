/*
 * Builds the two record rows and the two list headers from two shared templates, each registered
 * once under its class name. A row is three centred labels sharing the width equally. A header is
 * a tinted band holding a caption and a large total, with the same three column layout below it
 * holding the column titles. Layout reads the sizes on every pass, so the nib frames only seed the
 * views.
 */
#include "earnings/IncomeRecordCells.h"

#include <array>

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

namespace {

// Height of the tinted band; of the header's 126 points, this leaves 36 for the column titles.
constexpr double kCaptionHeight = 90;

std::shared_ptr<ui::Label> columnLabel(double size, gfx::Color colour) {
    auto label = ui::Label::make();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

// Three equal columns across the width.
template <class Labels>
void layoutColumns(const Labels& labels, double width, double y, double height) {
    // For a width of 320, each column is about 106.67 wide, starting at x = 0, 106.67 and 213.33.
    const double w = width / 3;
    for (size_t i = 0; i < 3; ++i) labels[i]->setFrame({w * i, y, w, height});
}

}  // namespace

struct IncomeRecordNibs {
    // Columns in their sizes and colours, left to right.
    template <class Cell>
    static std::vector<std::shared_ptr<ui::View>> cell(
        std::array<std::pair<double, const char*>, 3> columns) {
        // The 50-point height matches the row height the record screen reports.
        auto cell = std::make_shared<Cell>(gfx::Rect{0, 0, 320, 50});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        for (size_t i = 0; i < 3; ++i) {
            // Each pair gives a column's font size and its hex colour.
            cell->columns_[i] = columnLabel(columns[i].first, colorWithHexString(columns[i].second));
            cell->contentView()->addSubview(cell->columns_[i]);
        }
        return {cell};
    }

    template <class Header>
    static std::vector<std::shared_ptr<ui::View>> header(const char* caption,
                                                         std::array<const char*, 3> columns) {
        auto header = std::make_shared<Header>();
        header->setFrame({0, 0, 320, IncomeRecordHeaderView::kHeight});
        header->setBackgroundColor(gfx::Color::white());
        // A translucent white so the caption reads lighter than the total on the tinted band.
        header->caption_ = columnLabel(13, gfx::Color::rgba(1, 1, 1, 0.85));
        header->caption_->setText(caption);
        header->profitLabel_ = columnLabel(30, gfx::Color::white());
        // Replaces the regular font set by columnLabel with a bold one at the same size.
        header->profitLabel_->setFont(gfx::Font::boldSystemFont(30));
        header->totalView_ = ui::View::make();
        header->totalView_->setBackgroundColor(tabBarTintColor());
        header->addSubview(header->totalView_);
        header->addSubview(header->caption_);
        header->addSubview(header->profitLabel_);
        for (size_t i = 0; i < 3; ++i) {
            header->columns_[i] = columnLabel(14, colorWithHexString("#333333"));
            header->columns_[i]->setText(columns[i]);
            header->addSubview(header->columns_[i]);
        }
        // Draws a light bottom border that separates the header from the rows.
        mx_showBorder(*header,
                      [](MXBorderMaker& make) { make.bottom().mxb_color(colorWithHexString("#dedfe0")); });
        return {header};
    }
};

// Stores the colour and applies it to all three labels, so it must be called only on a cell from
// its builder; before that, the column pointers are empty.
void IncomeRecordCell::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    for (auto& label : columns_) label->setTextColor(color);
}

void IncomeRecordCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    layoutColumns(columns_, bounds().size.width, 0, bounds().size.height);
}

void ShareRecordCell::registerNib() {
    if (ui::Nib::contains(kClassName)) return;
    ui::Nib::registerNib(kClassName, [](ui::Responder*) {
        // Date and type in small grey text, with the income larger and in orange.
        return IncomeRecordNibs::cell<ShareRecordCell>({{{13, "#555555"}, {13, "#555555"}, {15, "#ff7f00"}}});
    });
}

void InviteRecordCell::registerNib() {
    if (ui::Nib::contains(kClassName)) return;
    ui::Nib::registerNib(kClassName, [](ui::Responder*) {
        // The friend in dark text, with the invite income in orange; both income columns are
        // larger.
        return IncomeRecordNibs::cell<InviteRecordCell>(
            {{{14, "#333333"}, {15, "#ff7f00"}, {15, "#333333"}}});
    });
}

void IncomeRecordHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().size.width;
    // The band takes the top 90 points. The caption sits at 14–34 and the total at 36–76 inside
    // it, and the column titles fill the rest, for example 90–126 at the default height.
    totalView_->setFrame({0, 0, w, kCaptionHeight});
    caption_->setFrame({0, 14, w, 20});
    profitLabel_->setFrame({0, 36, w, 40});
    layoutColumns(columns_, w, kCaptionHeight, bounds().size.height - kCaptionHeight);
}

void ShareRecordHeaderView::registerNib() {
    if (ui::Nib::contains(kClassName)) return;
    ui::Nib::registerNib(kClassName, [](ui::Responder*) {
        return IncomeRecordNibs::header<ShareRecordHeaderView>("累计分享收益(元)",
                                                               {"日期", "类型", "收益(元)"});
    });
}

void InviteRecordHeaderView::registerNib() {
    if (ui::Nib::contains(kClassName)) return;
    ui::Nib::registerNib(kClassName, [](ui::Responder*) {
        return IncomeRecordNibs::header<InviteRecordHeaderView>("累计邀请收益(元)",
                                                                {"徒弟", "邀请收益(元)", "分享收益(元)"});
    });
}

}  // namespace tvk
