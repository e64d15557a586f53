/*
 * Builds the ranking row's views in code and registers that builder under the cell's class name,
 * so tables can dequeue RankCell instances by that name. The builder creates each subview and adds
 * it to the content view. awakeFromNib then rounds the rank badge, layoutSubviews places every
 * subview from the current bounds, and updateRankIndex numbers and colours the badge for a row.
 * The fields are set only by the builder and are dereferenced without checks, so the cell must
 * come from this builder.
 */
#include "articles/screens/RankCell.h"

#include <string>

#include "articles/screens/ArticleCellParts.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace parts = article_cell_parts;

// The cell's interface file.
struct RankCellNib {
    // The responder argument is unused. The result is a one-element list holding the cell as the
    // file's only top-level object.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The 320 width only stands until layout, because layoutSubviews derives every frame from
        // the bounds.
        auto cell = std::make_shared<RankCell>(gfx::Rect{0, 0, 320, RankCell::kHeight});
        cell->setBackgroundColor(gfx::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->coverImageView_ = parts::cover();
        cell->titleLabel_ = parts::titleLabel(2);
        cell->indexLabel_ = ui::Label::make();
        cell->indexLabel_->setFont(gfx::Font::boldSystemFont(12));
        cell->indexLabel_->setTextColor(gfx::Color::white());
        cell->indexLabel_->setTextAlignment(gfx::TextAlignment::Center);
        cell->readIcon_ = ui::ImageView::make();
        cell->shareIcon_ = ui::ImageView::make();
        if (auto image = ui::Image::imageNamed("rank_read")) cell->readIcon_->setImage(*image);
        if (auto image = ui::Image::imageNamed("rank_share")) cell->shareIcon_->setImage(*image);
        cell->readNumLabel_ = parts::infoLabel();
        cell->shareNumLabel_ = parts::infoLabel();
        cell->line_ = parts::bottomLine();
        // Views are added in this order, so later ones draw above earlier ones. The index badge
        // therefore sits over the cover, whose top-left corner it shares.
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->coverImageView_, cell->indexLabel_, cell->titleLabel_, cell->readIcon_,
                 cell->readNumLabel_, cell->shareIcon_, cell->shareNumLabel_, cell->line_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void RankCell::registerNib() {
    // The guard makes registration idempotent, since RankListView's constructor calls it once per
    // list.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &RankCellNib::build);
}

void RankCell::awakeFromNib() {
    indexLabel_->layer().cornerRadius = 3;
    indexLabel_->setClipsToBounds(true);
}

// The row is zero-based, so row 0 shows "1". Row 0 takes the first colour, row 1 the second, and
// every later row the third. For example, row 5 shows "6" on the third colour.
void RankCell::updateRankIndex(long row) {
    indexLabel_->setText(std::to_string(row + 1));
    const char* colour = row == 0 ? "#C33131" : row == 1 ? "#E55B27" : "#EB8927";
    indexLabel_->setBackgroundColor(colorWithHexString(colour));
}

// The cover fills the height less a margin above and below. The counters row starts at y = h - m -
// 16, so its 16-point height ends flush with the cover's bottom edge at h - m. Title and counters
// start at x = 2m + 100, just right of the cover.
void RankCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double m = parts::kMargin;
    constexpr double kCoverWidth = 100;
    coverImageView_->setFrame({m, m, kCoverWidth, h - 2 * m});
    indexLabel_->setFrame({m, m, 22, 16});
    const double x = 2 * m + kCoverWidth;
    titleLabel_->setFrame({x, m - 2, w - x - m, 44});
    const double y = h - m - 16;
    readIcon_->setFrame({x, y + 2, 12, 12});
    readNumLabel_->setFrame({x + 16, y, 60, 16});
    shareIcon_->setFrame({x + 80, y + 2, 12, 12});
    shareNumLabel_->setFrame({x + 96, y, 60, 16});
    line_->setFrame({m, h - 0.5, w - 2 * m, 0.5});
}

}  // namespace tvk
