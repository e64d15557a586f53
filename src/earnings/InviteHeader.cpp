/*
 * Builds the Invite tab's header from two alternatives over a stretched background image. One is a
 * view holding the invite code, the total invite income and three captioned figures; the other is
 * a login button shown in its place while logged out. make starts the header logged out, and
 * setIsLoginType hides one of the two and shows the other. layoutSubviews places everything from
 * the current bounds, and callers fill the labels' texts through the accessors.
 */
#include "earnings/InviteHeader.h"

#include "platform/ui/Image.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

// Every text on the header is centered white; only the size and weight differ between labels.
std::shared_ptr<ui::Label> whiteLabel(double size, bool bold = false) {
    auto label = ui::Label::make();
    label->setFont(bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size));
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

std::shared_ptr<InviteHeader> InviteHeader::make(double width) {
    // Starting logged out keeps the figures hidden until a caller reports a member.
    auto header = std::make_shared<InviteHeader>(gfx::Rect{0, 0, width, kHeight});
    header->setIsLoginType(false);
    return header;
}

InviteHeader::InviteHeader(const gfx::Rect& frame) : ui::View(frame) {
    bgImageView_ = ui::ImageView::make();
    // With no image of that name the background view stays empty; zero insets stretch the whole
    // image over the bounds.
    if (auto image = ui::Image::imageNamed("invite_bg")) {
        bgImageView_->setImage(image->resizableImageWithCapInsets({0, 0, 0, 0}));
    }
    addSubview(bgImageView_);

    loginView_ = ui::View::make();
    idLabel_ = whiteLabel(14);
    moneyCaption_ = whiteLabel(13);
    moneyCaption_->setText("累计邀请收益(元)");
    moneyLabel_ = whiteLabel(36, true);
    yesterdayLabel_ = whiteLabel(16, true);
    yesterdayFollowerLabel_ = whiteLabel(16, true);
    followerLabel_ = whiteLabel(16, true);
    const char* captions[] = {"昨日邀请收益", "昨日收徒", "累计收徒"};
    for (int i = 0; i < 3; ++i) {
        captions_[i] = whiteLabel(12);
        captions_[i]->setText(captions[i]);
        captions_[i]->setAlpha(0.85);
        loginView_->addSubview(captions_[i]);
    }
    for (auto label : {idLabel_, moneyCaption_, moneyLabel_, yesterdayLabel_, yesterdayFollowerLabel_, followerLabel_}) {
        loginView_->addSubview(label);
    }
    addSubview(loginView_);

    loginButton_ = ui::Button::make();
    loginButton_->setTitle("登录查看邀请收益", ui::ControlStateNormal);
    loginButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    loginButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    loginButton_->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.2));
    mxc_setRadius(*loginButton_, 4, 1, gfx::Color::rgba(0, 0, 0, 0.3));
    addSubview(loginButton_);
}

void InviteHeader::setIsLoginType(bool loggedIn) {
    isLoginType_ = loggedIn;
    loginButton_->setHidden(loggedIn);
    loginView_->setHidden(!loggedIn);
}

void InviteHeader::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    bgImageView_->setFrame(bounds());
    loginView_->setFrame(bounds());
    // Below the status bar: the tab shows no navigation bar.
    idLabel_->setFrame({12, 28, w - 24, 20});
    moneyCaption_->setFrame({12, 58, w - 24, 18});
    moneyLabel_->setFrame({12, 78, w - 24, 46});
    // The three figures split the width equally: at width 375 the columns start at x 0, 125 and
    // 250, and at height 220 the figures sit at y 144 with their captions at y 172.
    const double column = w / 3;
    ui::Label* figures[] = {yesterdayLabel_.get(), yesterdayFollowerLabel_.get(), followerLabel_.get()};
    for (int i = 0; i < 3; ++i) {
        figures[i]->setFrame({column * i, h - 76, column, 24});
        captions_[i]->setFrame({column * i, h - 48, column, 18});
    }
    // A 200 by 44 button, centered horizontally and 10 below the vertical center: width 375 and
    // height 220 give x 87.5, y 98.
    loginButton_->setFrame({(w - 200) / 2, (h - 44) / 2 + 10, 200, 44});
}

}  // namespace tvk
