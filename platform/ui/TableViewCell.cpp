/*
 * Builds a cell whose one content view fills its bounds and follows its size. The selection and
 * highlight setters only store the flag, and layout re-fits the content view.
 */
#include "platform/ui/TableViewCell.h"

namespace ui {

TableViewCell::TableViewCell(const gfx::Rect& frame) : View(frame), contentView_(View::make(bounds())) {
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(contentView_);
}

void TableViewCell::setSelected(bool selected, bool animated) { selected_ = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool animated) { highlighted_ = highlighted; }

void TableViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

}  // namespace ui
