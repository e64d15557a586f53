/*
 * Builds the one-cover article row and places its views: the cover on the right, a two-line title
 * to its left, the info labels along the cover's bottom edge, and a hairline at the bottom. The
 * read-count label is created hidden.
 */
#include "articles/screens/ArticleCell.h"

#include "articles/screens/ArticleCellParts.h"
#include "platform/ui/Nib.h"

namespace tvk {

namespace parts = article_cell_parts;

// The cell's interface file.
struct ArticleCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The cell is built 320 by 90; layoutSubviews later fits the frames to the real width.
        auto cell = std::make_shared<ArticleCell>(gfx::Rect{0, 0, 320, ArticleCell::kHeight});
        cell->setBackgroundColor(gfx::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->mIcon_ = parts::cover();
        cell->mTitle_ = parts::titleLabel(2);
        cell->auther_ = parts::infoLabel();
        cell->pubTime_ = parts::infoLabel();
        cell->readNum_ = parts::infoLabel();
        // The label gets a frame in layoutSubviews but nothing here shows it.
        cell->readNum_->setHidden(true);
        cell->line_ = parts::bottomLine();
        // Views are added in this order, so each later view draws above the earlier ones.
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->mIcon_, cell->mTitle_, cell->auther_, cell->pubTime_, cell->readNum_, cell->line_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void ArticleCell::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ArticleCellNib::build);
}

void ArticleCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double m = parts::kMargin;
    constexpr double kCoverWidth = 105;
    constexpr double kCoverHeight = 70;
    // At w 320 the cover's x is 320 - 10 - 105 = 205.
    mIcon_->setFrame({w - m - kCoverWidth, m, kCoverWidth, kCoverHeight});
    // At w 320 the title is 320 - 30 - 105 = 185 wide, which leaves one margin before the cover.
    // It starts 2 above the margin.
    mTitle_->setFrame({m, m - 2, w - 3 * m - kCoverWidth, 44});
    // y = 10 + 70 - 16 = 64, so the labels' bottom lines up with the cover's bottom at 80.
    auther_->setFrame({m, m + kCoverHeight - 16, 100, 16});
    pubTime_->setFrame({m + 100, m + kCoverHeight - 16, 80, 16});
    // x 190 comes right after the 100-wide author and the 80-wide time.
    readNum_->setFrame({m + 180, m + kCoverHeight - 16, 60, 16});
    line_->setFrame({m, h - 0.5, w - 2 * m, 0.5});
}

}  // namespace tvk
