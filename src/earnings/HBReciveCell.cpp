/*
 * Builds the receive-record row. The constructor styles the avatar, name, time, amount and rank
 * views and adds them once, setRank picks the badge and its word, and layoutSubviews pins the
 * amount and rank to the right edge.
 */
#include "earnings/HBReciveCell.h"

#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

HBReciveCell::HBReciveCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    avatarImageView_->setFrame({0, 0, 60, 60});
    mxc_setRadius(*avatarImageView_, 30);
    avatarImageView_->setBackgroundColor(lightLightGrayColor());
    nameLabel_->setFont(gfx::Font::systemFont(16));
    nameLabel_->setTextColor(lessBlackColor());
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextColor(colorWithHexString("#999999"));
    moneyLabel_->setFont(gfx::Font::boldSystemFont(16));
    moneyLabel_->setTextColor(colorWithHexString("#fc0b07"));
    moneyLabel_->setTextAlignment(gfx::TextAlignment::Right);
    rankLabel_->setFont(gfx::Font::systemFont(12));
    rankLabel_->setTextColor(colorWithHexString("#F5A623"));
    rankLabel_->setTextAlignment(gfx::TextAlignment::Right);
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
             avatarImageView_, nameLabel_, timeLabel_, moneyLabel_, rankImageView_, rankLabel_}) {
        contentView()->addSubview(view);
    }
}

void HBReciveCell::setRank(int32_t rank) {
    rank_ = rank;
    // Ranks 1 to 3 each get a picture and a word, and 4 and above hide both views; 0 or a negative
    // rank leaves them visible but blank.
    const char* image = rank == 1 ? "fast" : rank == 2 ? "best" : rank == 3 ? "luck" : nullptr;
    const char* word = rank == 1 ? "手最快" : rank == 2 ? "手气最佳" : rank == 3 ? "幸运星" : "";
    rankImageView_->setImage(image ? ui::Image::imageNamed(image) : std::nullopt);
    rankLabel_->setText(word);
    const bool hidden = rank >= 4;
    rankImageView_->setHidden(hidden);
    rankLabel_->setHidden(hidden);
}

void HBReciveCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    avatarImageView_->setFrame({15, 15, 60, 60});
    // The name and time take what the 120 pt right column leaves: at width 320 they are 112 pt
    // wide.
    nameLabel_->setFrame({88, 22, w - 88 - 120, 22});
    timeLabel_->setFrame({88, 50, w - 88 - 120, 18});
    moneyLabel_->setFrame({w - 135, 22, 120, 22});
    // The badge sits just before its word.
    const double wordWidth = rankLabel_->sizeThatFits({100, 18}).width;
    // Example at width 320 with a word 48 pt wide: the word spans 257 to 305, 15 pt from the edge,
    // and the 16 pt badge sits at 237, 4 pt before it.
    rankLabel_->setFrame({w - 15 - wordWidth, 50, wordWidth, 18});
    rankImageView_->setFrame({w - 15 - wordWidth - 20, 51, 16, 16});
}

}  // namespace tvk
