/*
 * Builds the ranking row's views in a builder registered under the cell's class name, so table
 * dequeues get cells that are already filled. Each later layout pass places those views at fixed
 * offsets from the cell's current bounds. The builder sets the private view pointers through
 * friendship, and the ranking screen later fills them through the accessors.
 */
#include "earnings/IncomeRankCell.h"

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace {

// Picks the bold or regular system font at the given size and sets the colour from a hex string.
std::shared_ptr<ui::Label> label(double size, const char* colour, bool bold = false) {
    auto l = ui::Label::make();
    l->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    l->setTextColor(colorWithHexString(colour));
    return l;
}

}  // namespace

struct IncomeRankCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The 320-point width only seeds the cell, because layoutSubviews recomputes every frame
        // from the real bounds.
        auto cell = std::make_shared<IncomeRankCell>(gfx::Rect{0, 0, 320, IncomeRankCell::kHeight});
        cell->setBackgroundColor(gfx::Color::white());
        cell->rankNumberLabel_ = label(13, "#ff7f00", true);
        cell->rankNumberLabel_->setTextAlignment(gfx::TextAlignment::Center);
        cell->userImage_ = ui::ImageView::make();
        // Half the 48-point avatar side, so with clipping on, the image is drawn as a circle.
        cell->userImage_->layer().cornerRadius = 24;
        cell->userImage_->setClipsToBounds(true);
        cell->userNameLabel_ = label(16, "#333333");
        cell->inviteNumberLabel_ = label(13, "#999999");
        cell->moneyLabel_ = label(17, "#ff7f00", true);
        cell->moneyLabel_->setTextAlignment(gfx::TextAlignment::Right);
        cell->dividerView_ = ui::View::make();
        // The table draws the separators.
        cell->dividerView_->setHidden(true);
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell->rankNumberLabel_, cell->userImage_, cell->userNameLabel_, cell->inviteNumberLabel_,
                 cell->moneyLabel_, cell->dividerView_}) {
            cell->contentView()->addSubview(view);
        }
        return {cell};
    }
};

void IncomeRankCell::registerNib() {
    // The contains check makes repeated calls register only once.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &IncomeRankCellNib::build);
}

void IncomeRankCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // Room for "NO.10" beside the avatar.
    rankNumberLabel_->setFrame({0, 0, 48, h});
    // Centred vertically: in an 85-point row, y = (85 - 48) / 2 = 18.5.
    userImage_->setFrame({48, (h - 48) / 2, 48, 48});
    // The name and invite lines stack around the middle: at h = 85 they fill 18.5–42.5 and
    // 44.5–64.5.
    userNameLabel_->setFrame({108, h / 2 - 24, w - 218, 24});
    inviteNumberLabel_->setFrame({108, h / 2 + 2, w - 218, 20});
    // Right-aligned and ending 12 points from the edge; the name width w - 218 stops 2 points
    // before it (320 wide: 108 + 102 = 210 and money starts at 208… 320 - 112 = 208).
    moneyLabel_->setFrame({w - 112, 0, 100, h});
    dividerView_->setFrame({88, h - 0.5, w - 88, 0.5});
}

}  // namespace tvk
