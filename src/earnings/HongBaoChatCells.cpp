/*
 * Builds the five row types of the red-packet chat. Each constructor clears the cell's background
 * and adds its views once, and layoutSubviews places them at fixed offsets. The sponsor cell is
 * the exception: its static helpers measure text and pictures against the main screen's width. The
 * list asks heightWithContent for the row height, and setContent stores the same sizes for
 * layoutSubviews, so the two agree.
 */
#include "earnings/HongBaoChatCells.h"

#include <algorithm>

#include "core/util/StringUtils.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/LabelSizing.h"
#include "widgets/TextSize.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

// Margin plus avatar plus an 8 pt gap puts the bubble of both the packet and the sponsor cell at x
// 60.
constexpr double kAvatarSize = 40;
constexpr double kSideMargin = 12;

// Returns no image when the named one is missing; otherwise the cap insets keep the image's edges
// at their size while its middle stretches.
std::optional<ui::Image> stretched(const char* name, gfx::EdgeInsets caps) {
    auto image = ui::Image::imageNamed(name);
    if (!image) return std::nullopt;
    return image->resizableImageWithCapInsets(caps);
}

// Clear backgrounds let the chat's own colour show between bubbles, and rows never highlight when
// touched.
void plainCell(ui::TableViewCell& cell) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(gfx::Color::clear());
    cell.contentView()->setBackgroundColor(gfx::Color::clear());
}

void setUpAvatar(ui::Button& avatar, ui::Label& name) {
    avatar.setBackgroundColor(gfx::Color::white());
    mxc_setRadius(avatar, 4);
    name.setFont(gfx::Font::systemFont(12));
    name.setTextColor(colorWithHexString("#EEEEEE"));
}

}  // namespace

HBCTimeCell::HBCTimeCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    plainCell(*this);
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextColor(gfx::Color::white());
    timeLabel_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.25));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    mxc_setRadius(*timeLabel_, 4);
    timeLabel_->setContentInsets({4, 10, 4, 10});
    contentView()->addSubview(timeLabel_);
}

void HBCTimeCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size fit = timeLabel_->sizeThatFits({200, 30});
    const double w = contentView()->bounds().size.width;
    // Centres the label at its fitted size, capped at 200 by 30: a fit of 100 by 22 in a 320 pt
    // row lands at x 110, y 11.
    timeLabel_->setFrame({(w - fit.width) / 2, (kHeight - fit.height) / 2, fit.width, fit.height});
}

HBCHongBaoCell::HBCHongBaoCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    plainCell(*this);
    setUpAvatar(*avatarButton_, *nameLabel_);
    bgImageView_->setImage(stretched("red", {0, 20, 0, 20}));
    if (auto icon = ui::Image::imageNamed("hongbao_bubble_icon")) iconView_->setImage(*icon);
    hongBaoNameLabel_->setFont(gfx::Font::systemFont(16));
    hongBaoNameLabel_->setTextColor(gfx::Color::white());
    hongBaoContentLabel_->setFont(gfx::Font::systemFont(12));
    hongBaoContentLabel_->setTextColor(colorWithHexString("#FFE5CC"));
    footLabel_->setFont(gfx::Font::systemFont(11));
    footLabel_->setTextColor(colorWithHexString("#999999"));
    footLabel_->setText("Tovika红包");
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
             avatarButton_, nameLabel_, bgImageView_, iconView_, hongBaoNameLabel_, hongBaoContentLabel_,
             footLabel_, hongBaoButton_}) {
        contentView()->addSubview(view);
    }
}

void HBCHongBaoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    avatarButton_->setFrame({kSideMargin, 8, kAvatarSize, kAvatarSize});
    const double x = kSideMargin + kAvatarSize + 8;
    nameLabel_->setFrame({x + 8, 6, 200, 16});
    // The bubble is 230 by 100 at y 26, so it ends at 126 inside the 135 pt row.
    const gfx::Rect bubble{x, 26, 230, 100};
    bgImageView_->setFrame(bubble);
    // The button covers the whole bubble and, added last, lies above the labels, so a touch
    // anywhere on the bubble reaches it.
    hongBaoButton_->setFrame(bubble);
    iconView_->setFrame({bubble.origin.x + 20, bubble.origin.y + 14, 36, 44});
    hongBaoNameLabel_->setFrame({bubble.origin.x + 66, bubble.origin.y + 14, 150, 22});
    hongBaoContentLabel_->setFrame({bubble.origin.x + 66, bubble.origin.y + 40, 150, 18});
    footLabel_->setFrame({bubble.origin.x + 18, bubble.origin.y + 78, 150, 16});
}

HBCReceiveCell::HBCReceiveCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    plainCell(*this);
    contentLabel_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.25));
    mxc_setRadius(*contentLabel_, 3);
    // The left inset leaves room for the rank badge; setIsVip widens it to fit the VIP mark too.
    contentLabel_->setContentInsets({0, 30, 0, 12});
    // The amount is what the line is for. The row keeps its height, which holds two lines: a long
    // nickname wraps onto the second, and one longer still loses its middle rather than the amount.
    contentLabel_->setNumberOfLines(kLines);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    if (auto vip = ui::Image::imageNamed("vip")) vipImageView_->setImage(*vip);
    vipImageView_->setHidden(true);
    contentView()->addSubview(contentLabel_);
    contentView()->addSubview(logoImageView_);
    contentView()->addSubview(vipImageView_);
}

void HBCReceiveCell::setRank(int32_t rank) {
    rank_ = rank;
    const char* image = rank == 1 ? "fast" : rank == 2 ? "best" : rank == 3 ? "luck" : nullptr;
    // Any rank other than 1 to 3 clears the badge, though the label keeps its inset.
    logoImageView_->setImage(image ? ui::Image::imageNamed(image) : std::nullopt);
}

void HBCReceiveCell::setIsVip(bool isVip) {
    isVip_ = isVip;
    vipImageView_->setHidden(!isVip);
    // Margin and inset move together. Without VIP the badge sits at the label's x + 8 and the text
    // at x + 30; with VIP the mark takes x + 4, the badge x + 18 and the text x + 36.
    logoLeftMargin_ = isVip ? 22 : 12;
    contentLabel_->setContentInsets({0, isVip ? 36.0 : 30.0, 0, 12});
    // The margin is read only in layoutSubviews, so a new layout pass is needed.
    setNeedsLayout();
}

void HBCReceiveCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    const double h = contentView()->bounds().size.height;
    const gfx::Size fit = contentLabel_->sizeThatFits({w - 24, h});
    const double width = std::min(w - 24, fit.width);
    const double height = std::clamp(fit.height, kOneLineHeight, h);
    const gfx::Rect label{(w - width) / 2, (h - height) / 2, width, height};
    contentLabel_->setFrame(label);
    // Badge and VIP mark are centred on the label's middle, 22 in that example.
    const double middle = label.midY();
    vipImageView_->setFrame({label.origin.x + 4, middle - 7, 14, 14});
    logoImageView_->setFrame({label.origin.x + logoLeftMargin_ - 4, middle - 8, 16, 16});
}

HBCLookCell::HBCLookCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, kHeight}) {
    plainCell(*this);
    button_->setTitle(kTitle, ui::ControlStateNormal);
    button_->setTitleColor(colorWithHexString("#FFE08A"), ui::ControlStateNormal);
    button_->titleLabel()->setFont(gfx::Font::systemFont(13));
    contentView()->addSubview(button_);
}

void HBCLookCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    button_->setFrame({(w - 140) / 2, 2, 140, 26});
}

// The screen width less 92: 283 on a 375 pt screen.
double HBCAdCell::textMaxWidth() { return ui::Screen::main().bounds().size.width - 60 - 12 - 12 - 8; }

gfx::Size HBCAdCell::textSizeWithContent(const std::string& content) {
    // Empty text measures zero, so a bubble of pictures only has no text height.
    if (isEmptyString(content)) return {};
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(kFontSize);
    gfx::Size size = mx_textSizeWithAttributes(content, attributes, textMaxWidth());
    size.width = std::min(size.width, textMaxWidth());
    return size;
}

gfx::Size HBCAdCell::photoSizeWithCount(int count) {
    if (count <= 0) return {};
    const double max = textMaxWidth();
    // Zero or fewer gives a zero size. One picture takes the full width, two share it with an 8 pt
    // gap, and three or more share it with two gaps. On a 375 pt screen that is 283, 137.5 or 89
    // wide, each two thirds as high.
    const double width = count == 1 ? max : count == 2 ? (max - 8) / 2 : (max - 16) / 3;
    return {width, width * 2 / 3};
}

gfx::Size HBCAdCell::mainViewSizeWithContent(const std::string& content, int photoCount) {
    const gfx::Size text = textSizeWithContent(content);
    const gfx::Size photo = photoSizeWithCount(photoCount);
    // With no pictures the bubble hugs the text plus 20; with any it spans the screen less 72,
    // which is 303 on a 375 pt screen.
    const double width = photoCount < 1 ? text.width + 20 : ui::Screen::main().bounds().size.width - 72;
    // That is 8 above the text, 8 before the pictures and 8 below them. Text 36 high with three
    // pictures on a 375 pt screen gives 36 + 8 + 59.3 + 16 = 119.3.
    return {width, text.height + 8 + photo.height + 8 + 8};
}

double HBCAdCell::heightWithContent(const std::string& content, int photoCount) {
    // The extra 40 covers the bubble's 26 pt offset and 14 below it, so the 119.3 bubble gives a
    // 159.3 pt row.
    return mainViewSizeWithContent(content, photoCount).height + 40;
}

HBCAdCell::HBCAdCell() : ui::TableViewCell(gfx::Rect{0, 0, 320, 100}) {
    plainCell(*this);
    setUpAvatar(*avatarButton_, *nameLabel_);
    bgImageView_->setImage(stretched("box", {50, 20, 10, 20}));
    contentLabel_->setFont(gfx::Font::systemFont(kFontSize));
    contentLabel_->setTextColor(lessBlackColor());
    contentLabel_->setNumberOfLines(0);
    contentView()->addSubview(avatarButton_);
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(mainView_);
    mainView_->addSubview(bgImageView_);
    mainView_->addSubview(contentLabel_);
    for (auto& photo : photoViews_) {
        photo->setClipsToBounds(true);
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        mainView_->addSubview(photo);
    }
    // Added last, over the text and pictures, so a touch anywhere in the bubble reaches the ad
    // button.
    mainView_->addSubview(adButton_);
}

void HBCAdCell::setContent(const std::string& content, int photoCount) {
    contentLabel_->setText(content);
    // Views past the count hide; a count above three still shows only three.
    for (int i = 0; i < 3; ++i) photoViews_[i]->setHidden(photoCount < i + 1);
    textSize_ = textSizeWithContent(content);
    // A text taller than the size measured for it shows from its start, as the phone's label does.
    showLinesThatFit(*contentLabel_, textSize_.width, textSize_.height);
    photoSize_ = photoSizeWithCount(photoCount);
    // These are the same helpers heightWithContent uses, so the bubble fits the row height the
    // list gives.
    mainViewSize_ = mainViewSizeWithContent(content, photoCount);
    setNeedsLayout();
}

void HBCAdCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    avatarButton_->setFrame({kSideMargin, 8, kAvatarSize, kAvatarSize});
    const double x = kSideMargin + kAvatarSize + 8;
    nameLabel_->setFrame({x + 8, 6, 200, 16});
    // The bubble's tail sits on its left, so the content starts a little further in.
    mainView_->setFrame({x, 26, mainViewSize_.width, mainViewSize_.height});
    bgImageView_->setFrame(mainView_->bounds());
    adButton_->setFrame(mainView_->bounds());
    contentLabel_->setFrame({12, 8, textSize_.width, textSize_.height});
    const double photoTop = 8 + textSize_.height + 8;
    // Pictures go 8 pt apart from x 12. Three 89 pt pictures on a 375 pt screen start at 12, 109
    // and 206 and end at 295, 8 short of the 303 bubble.
    for (int i = 0; i < 3; ++i) {
        photoViews_[i]->setFrame(
            {12 + i * (photoSize_.width + 8), photoTop, photoSize_.width, photoSize_.height});
    }
}

}  // namespace tvk
