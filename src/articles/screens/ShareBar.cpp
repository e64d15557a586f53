/*
 * Builds the article page's bottom bar in code: a top hairline, four icon buttons tagged 1 to 4, a
 * share button tagged 5, and a count badge. The buttons are pushed in tag order, so each index in
 * buttons_ equals the tag minus one. awakeFromNib rounds the badge and the share button,
 * setEnableFavoriteButton swaps the third button's image, and layoutSubviews places everything
 * from the bounds. Those three methods index buttons_ directly, so they rely on the builder having
 * pushed all five buttons.
 */
#include "articles/screens/ShareBar.h"

#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace {

// The icon buttons start at x = 6 and step by 54, so they begin at 6, 60, 114 and 168 and the
// fourth ends at 222.
constexpr double kIconButtonWidth = 54;
// The share button is right-aligned with a 14-point margin. At a width of 375 its x is 375 - 110 -
// 14 = 251.
constexpr double kShareButtonWidth = 110;

}  // namespace

// The bar's interface file.
struct ShareBarNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto bar = std::make_shared<ShareBar>(gfx::Rect{0, 0, 320, ShareBar::kHeight});
        bar->setBackgroundColor(gfx::Color::white());
        bar->line_ = ui::View::make();
        bar->line_->setBackgroundColor(colorWithHexString("#dddddd"));
        bar->addSubview(bar->line_);
        const char* icons[] = {"share_bar_timeline", "share_bar_weibo", "c4-1", "share_bar_font"};
        for (int tag = 1; tag <= 4; ++tag) {
            auto button = ui::Button::make();
            if (auto image = ui::Image::imageNamed(icons[tag - 1]))
                button->setImage(*image, ui::ControlStateNormal);
            button->setTag(tag);
            bar->addSubview(button);
            bar->buttons_.push_back(button);
        }
        auto share = ui::Button::make();
        share->setTag(5);
        share->setTitle("分享赚钱", ui::ControlStateNormal);
        share->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        share->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
        share->setBackgroundColor(tabBarTintColor());
        bar->addSubview(share);
        bar->buttons_.push_back(share);
        // This is the tag-1 button itself, not a separate button.
        bar->wechatButton_ = bar->buttons_[0];

        bar->numLabel_ = ui::Label::make();
        bar->numLabel_->setFont(gfx::Font::boldSystemFont(11));
        bar->numLabel_->setTextColor(gfx::Color::white());
        bar->numLabel_->setTextAlignment(gfx::TextAlignment::Center);
        // Added after the share button, so the badge draws over it.
        bar->numLabel_->setBackgroundColor(colorWithHexString("#E55B27"));
        bar->addSubview(bar->numLabel_);
        return {bar};
    }
};

void ShareBar::registerNib() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ShareBarNib::build);
}

void ShareBar::awakeFromNib() {
    numLabel_->layer().cornerRadius = 3;
    numLabel_->setClipsToBounds(true);
    // The share button is h - 16 tall, which is 34 at the bar's height of 50, so a radius of 17
    // makes both ends fully round.
    buttons_[4]->layer().cornerRadius = 17;
}

void ShareBar::setEnableFavoriteButton(bool enable) {
    enableFavoriteButton_ = enable;
    // The flag is stored even when no image is found, in which case the button keeps its previous
    // image.
    if (auto image = ui::Image::imageNamed(enable ? "c4-1" : "c4")) {
        buttons_[2]->setImage(*image, ui::ControlStateNormal);
    }
}

void ShareBar::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    line_->setFrame({0, 0, w, 0.5});
    for (size_t i = 0; i < 4; ++i) {
        buttons_[i]->setFrame({6 + static_cast<double>(i) * kIconButtonWidth, 0, kIconButtonWidth, h});
    }
    const gfx::Rect share{w - kShareButtonWidth - 14, 8, kShareButtonWidth, h - 16};
    buttons_[4]->setFrame(share);
    // The badge starts 18 points left of the share button's right edge, so 12 of its 30 points
    // stick out past it. It sits 6 points higher than the button, whose top is at 8.
    numLabel_->setFrame({share.maxX() - 18, 2, 30, 16});
}

}  // namespace tvk
