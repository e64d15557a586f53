/*
 * Builds two table footers. FSDFooter stacks a bordered shop label over a wrapping text label and
 * resizes itself as text is set. FSDSimpleFooter holds one centred grey hint label at a fixed
 * height. For FSDFooter, setShopText grows the shop label and moves the text label down.
 * setMoreText then sizes the text label and the footer from the text label's current position, so
 * setShopText has to come first for the footer height to fit.
 */
#include "shopping/screens/FSDFooters.h"

#include <algorithm>
#include <cmath>

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

std::shared_ptr<FSDFooter> FSDFooter::make(double width) { return std::make_shared<FSDFooter>(width); }

FSDFooter::FSDFooter(double width) : ui::View({0, 0, width, kTextTop}) {
    setBackgroundColor(gfx::Color::white());
    requirementLabel_ = ui::Label::make({0, 0, width, kRequirementHeight});
    requirementLabel_->setNumberOfLines(0);
    requirementLabel_->setContentInsets({0, 10, 0, 10});
    requirementLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    mx_showBorder(*requirementLabel_, [](MXBorderMaker& m) {
        m.top().mxb_color(colorWithHexString("#e5e5e5"));
        m.bottom().mxb_color(colorWithHexString("#e5e5e5"));
    });
    // The text label starts with zero height until setMoreText sizes it.
    moreTextView_ = ui::Label::make({10, kTextTop, width - 20, 0});
    moreTextView_->setNumberOfLines(0);
    addSubview(requirementLabel_);
    addSubview(moreTextView_);
}

void FSDFooter::setShopText(const gfx::AttributedString& text) {
    requirementLabel_->setAttributedText(text);
    const double width = requirementLabel_->frame().size.width;
    // Example: text fitting 60.3 points gives ceil 61 + 16 = 77, which is more than 64. The label
    // becomes 77 high, and the text label moves to 77 + 74 − 64 = 87, keeping its 10-point gap.
    const double fitted =
        std::ceil(requirementLabel_->sizeThatFits({width, 0}).height) + 2 * kRequirementMargin;
    const double height = std::max(kRequirementHeight, fitted);
    requirementLabel_->setFrame({0, 0, width, height});
    gfx::Rect more = moreTextView_->frame();
    more.origin.y = height + kTextTop - kRequirementHeight;
    moreTextView_->setFrame(more);
}

void FSDFooter::setMoreText(const gfx::AttributedString& text) {
    moreTextView_->setAttributedText(text);
    const gfx::Rect f = moreTextView_->frame();
    const double height = moreTextView_->sizeThatFits({f.size.width, 0}).height;
    moreTextView_->setFrame({f.origin.x, f.origin.y, f.size.width, height});
    gfx::Rect frame = this->frame();
    // The footer ends 10 points below the text label's bottom.
    frame.size.height = height + f.origin.y + 10;
    setFrame(frame);
}

void FSDFooter::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    // moreTextView_ is null until the constructor creates it, so this check covers any setFrame
    // call before then. The width keeps equal side margins: at x = 10, the label is 20 narrower
    // than the footer.
    if (moreTextView_) {
        gfx::Rect f = moreTextView_->frame();
        f.size.width = frame.size.width - 2 * f.origin.x;
        moreTextView_->setFrame(f);
    }
}

std::shared_ptr<FSDSimpleFooter> FSDSimpleFooter::make(double width) {
    return std::make_shared<FSDSimpleFooter>(width);
}

FSDSimpleFooter::FSDSimpleFooter(double width) : ui::View({0, 0, width, kHeight}) {
    tipsLabel_ = ui::Label::make(bounds());
    tipsLabel_->setFont(gfx::Font::systemFont(14));
    tipsLabel_->setTextColor(colorWithHexString("#999999"));
    tipsLabel_->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(tipsLabel_);
}

}  // namespace tvk
