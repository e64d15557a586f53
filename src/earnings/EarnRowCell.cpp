/*
 * Styles and places the row's logo, title and subtitle. The constructor sets fonts and colours and
 * adds the three views once, setItem fills them from an EarnRowItem, and layoutSubviews puts them
 * at fixed offsets from the content width.
 */
#include "earnings/EarnRowCell.h"

#include "widgets/AppColor.h"

namespace tvk {

EarnRowCell::EarnRowCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    // The 70 pt separator inset starts the line under the text column, which also begins at x 70.
    setSeparatorInset(gfx::EdgeInsets{0, 70, 0, 0});
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    titleLabel_->setFont(gfx::Font::systemFont(16));
    titleLabel_->setTextColor(lessBlackColor());
    contentLabel_->setFont(gfx::Font::systemFont(13));
    contentLabel_->setTextColor(colorWithHexString("#999999"));
    contentView()->addSubview(logoImageView_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(contentLabel_);
}

void EarnRowCell::setItem(const EarnRowItem& item) {
    logoImageView_->setImage(ui::Image::imageNamed(item.logo));
    titleLabel_->setText(item.title);
    contentLabel_->setText(item.subTitle);
}

void EarnRowCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    logoImageView_->setFrame({15, 13, 40, 40});
    titleLabel_->setFrame({70, 12, w - 80, 22});
    contentLabel_->setFrame({70, 36, w - 80, 18});
}

}  // namespace tvk
