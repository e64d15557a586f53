/*
 * Builds the three-cover article row from the shared parts and places its views: a one-line title
 * at the top, three equal covers under it, the description and time beneath them, and a hairline
 * at the bottom. The builder is registered under the class name only once.
 */
#include "articles/screens/Article3PicCell.h"

#include "articles/screens/ArticleCellParts.h"
#include "platform/ui/Nib.h"

namespace tvk {

namespace parts = article_cell_parts;

// The cell's interface file.
struct Article3PicCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The cell is built 320 wide at kHeight; layoutSubviews later sets every frame from the
        // real bounds.
        auto cell = std::make_shared<Article3PicCell>(gfx::Rect{0, 0, 320, Article3PicCell::kHeight});
        cell->setBackgroundColor(gfx::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->mTitle_ = parts::titleLabel(1);
        cell->auther_ = parts::infoLabel();
        cell->pubTime_ = parts::infoLabel();
        cell->line_ = parts::bottomLine();
        cell->contentView()->addSubview(cell->mTitle_);
        // covers_ is filled by reference, so each of the three slots holds a view before it is
        // added.
        for (auto& cover : cell->covers_) {
            cover = parts::cover();
            cell->contentView()->addSubview(cover);
        }
        cell->contentView()->addSubview(cell->auther_);
        cell->contentView()->addSubview(cell->pubTime_);
        cell->contentView()->addSubview(cell->line_);
        return {cell};
    }
};

void Article3PicCell::registerNib() {
    // A name already registered is left as it is, so repeated calls from each table setup change
    // nothing.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &Article3PicCellNib::build);
}

void Article3PicCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double m = parts::kMargin;
    constexpr double kGap = 5;
    constexpr double kCoverTop = 38;
    constexpr double kCoverHeight = 84;
    mTitle_->setFrame({m, m, w - 2 * m, 22});
    // The three covers and two gaps share the width between the margins: at w 320 and margin 10,
    // (320 - 20 - 10) / 3 gives about 96.7 for each cover.
    const double coverWidth = (w - 2 * m - 2 * kGap) / 3;
    for (int i = 0; i < 3; ++i) {
        covers_[i]->setFrame({m + i * (coverWidth + kGap), kCoverTop, coverWidth, kCoverHeight});
    }
    // 38 + 84 + 8 = 130. The 16-high info labels end at 146, inside the 154 row.
    const double infoY = kCoverTop + kCoverHeight + 8;
    auther_->setFrame({m, infoY, 100, 16});
    pubTime_->setFrame({m + 100, infoY, 80, 16});
    // The half-point line sits on the row's bottom edge, inset by the margin on both sides.
    line_->setFrame({m, h - 0.5, w - 2 * m, 0.5});
}

}  // namespace tvk
