/*
 * Builds the three trial-item grid cells in code and registers each builder with ui::Nib under the
 * cell's class name. Every builder runs the shared part first, which makes the picture, badge,
 * title and copies-left label. It then adds the labels of its own kind and returns the cell as the
 * single view of the list. The shared layout sizes the picture from whatever height is left once
 * the title and the kind's money rows are placed.
 */
#include "shopping/screens/FSLCells.h"

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

struct FSLCellsNib {
    static void common(FSLCell& cell) {
        cell.setBackgroundColor(gfx::Color::white());
        cell.thumbnailImageView_ = ui::ImageView::make();
        cell.thumbnailImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        cell.thumbnailImageView_->setClipsToBounds(true);
        cell.titleLabel_ = makeLabel(14, lessBlackColor(), 2);
        cell.amountLabel_ = makeLabel(12, colorWithHexString("#999999"));
        cell.amountLabel_->setTextAlignment(gfx::TextAlignment::Right);
        cell.autoImageView_ = ui::ImageView::make();
        if (auto image = ui::Image::imageNamed("trial_label_1")) cell.autoImageView_->setImage(*image);
        // The badge is added after the picture it overlaps, and both are added before the labels.
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 cell.thumbnailImageView_, cell.autoImageView_, cell.titleLabel_, cell.amountLabel_}) {
            cell.contentView()->addSubview(view);
        }
    }
    // The responder is not used. The 157.5 by 210 frame is only the starting size, since layout
    // reads the bounds.
    static std::vector<std::shared_ptr<ui::View>> free(ui::Responder*) {
        auto cell = std::make_shared<FSLFreeCell>(gfx::Rect{0, 0, 157.5, 210});
        common(*cell);
        cell->priceLabel_ = makeLabel(12, colorWithHexString("#5ca1e5"));
        cell->contentView()->addSubview(cell->priceLabel_);
        return {cell};
    }
    static std::vector<std::shared_ptr<ui::View>> commission(ui::Responder*) {
        // This cell is 30 points taller than the other kinds. Even so, with three rows of 22 its
        // picture ends up 14 points shorter: 126 against 140.
        auto cell = std::make_shared<FSLCommissionCell>(gfx::Rect{0, 0, 157.5, 240});
        common(*cell);
        cell->orderPriceLabel_ = makeLabel(12, colorWithHexString("#666666"));
        cell->paybackLabel_ = makeLabel(12, colorWithHexString("#666666"));
        cell->commissionLabel_ = makeLabel(12, colorWithHexString("#ff4200"));
        for (auto& l : {cell->orderPriceLabel_, cell->paybackLabel_, cell->commissionLabel_}) {
            cell->contentView()->addSubview(l);
        }
        // This kind shows its badge as drawn, whatever the item.
        cell->autoImageView_->setHidden(true);
        return {cell};
    }
    static std::vector<std::shared_ptr<ui::View>> answer(ui::Responder*) {
        auto cell = std::make_shared<FSLAnswerCell>(gfx::Rect{0, 0, 157.5, 210});
        common(*cell);
        cell->commissionLabel_ = makeLabel(12, colorWithHexString("#ff4200"));
        cell->contentView()->addSubview(cell->commissionLabel_);
        cell->autoImageView_->setHidden(true);
        return {cell};
    }
};

// Each kind is registered only while its name is free, so a second call keeps the builders already
// in place.
void registerFSLCellNibs() {
    if (!ui::Nib::contains(FSLFreeCell::kClassName))
        ui::Nib::registerNib(FSLFreeCell::kClassName, &FSLCellsNib::free);
    if (!ui::Nib::contains(FSLCommissionCell::kClassName)) {
        ui::Nib::registerNib(FSLCommissionCell::kClassName, &FSLCellsNib::commission);
    }
    if (!ui::Nib::contains(FSLAnswerCell::kClassName)) {
        ui::Nib::registerNib(FSLAnswerCell::kClassName, &FSLCellsNib::answer);
    }
}

void FSLCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    constexpr double m = 8;
    constexpr double row = 22;
    const auto rows = moneyRows();
    // The picture gets what the 40-point title block, 22 points per money row and the 8-point
    // margin leave. A 210-point cell with one row gets 210 - 40 - 22 - 8 = 140.
    const double imageHeight = h - 40 - row * static_cast<double>(rows.size()) - m;
    thumbnailImageView_->setFrame({0, 0, w, imageHeight});
    autoImageView_->setFrame({w - 46, 6, 40, 18});
    titleLabel_->setFrame({m, imageHeight + 2, w - 2 * m, 38});
    double y = imageHeight + 40;
    for (auto* l : rows) {
        l->setFrame({m, y, w - 2 * m, row});
        y += row;
    }
    // With one row placed at y 180, the loop ends at 202, so the copies-left label returns to 180
    // on the right half.
    amountLabel_->setFrame({w / 2, y - row, w / 2 - m, row});
}

}  // namespace tvk
