/*
 * Builds and runs the share picker sheet. ShareToobarNib::build is registered as the interface
 * file under kClassName; it creates the sheet with a title, six ShareButtonView targets tagged 1
 * to 6 and a cancel button. instanceAndShow loads the sheet through xibView and hands it to
 * MXPopover. awakeFromNib stretches it to the screen width, wires cancel to dismiss and, on the
 * next main-loop turn, fills each button's icon and name from kTargets. layoutSubviews places the
 * buttons in three columns under the title.
 */
#include "shell/ShareToobar.h"

#include <array>

#include "platform/base/RunLoop.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

struct Target {
    const char* icon;
    const char* label;
};

// By position in the picker, which is also the SharePlatform number less one.
constexpr std::array<Target, 6> kTargets = {{
    {"pic_share_friends", "微信朋友圈"},
    {"pic_share_weixin", "微信好友"},
    {"pic_share_tencent", "QQ好友"},
    {"pic_share_zone", "QQ空间"},
    {"pic_share_sina", "新浪微博"},
    {"pic_share_copy_link", "复制链接"},
}};

constexpr double kTitleHeight = 46;
constexpr double kColumns = 3;
constexpr double kButtonHeight = 90;
// The button grid starts 6 below the title, and two rows of 90 end at 232. That leaves 10 above
// the cancel button, which starts at 292 - 50 = 242.
constexpr double kButtonsTop = kTitleHeight + 6;
constexpr double kCancelHeight = 50;
// The label row under each icon, and the space below it.
constexpr double kLabelArea = 30;
// Inside a 90-high button the icon gets the top 60 and the label the 20 below it; the last 10 stay
// empty.
constexpr double kLabelHeight = 20;

}  // namespace

// The sheet's interface file.
struct ShareToobarNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // The sheet is built 375 wide; awakeFromNib resizes it to the screen.
        const double width = 375;
        auto sheet = std::make_shared<ShareToobar>(gfx::Rect{0, 0, width, ShareToobar::kHeight});
        sheet->setBackgroundColor(colorWithHexString("#f4f4f4"));

        auto title = ui::Label::make({0, 0, width, kTitleHeight});
        title->setFont(gfx::Font::systemFont(15));
        title->setTextColor(colorWithHexString("#666666"));
        title->setTextAlignment(gfx::TextAlignment::Center);
        sheet->addSubview(title);
        sheet->titleLabel_ = title;

        for (size_t i = 0; i < kTargets.size(); ++i) {
            auto button = ShareButtonView::make({0, 0, width / kColumns, kButtonHeight});
            // Tags start at 1, so each one equals the target's SharePlatform value.
            button->setTag(static_cast<int>(i + 1));
            button->label()->setTextColor(colorWithHexString("#333333"));
            sheet->addSubview(button);
            sheet->buttonViews_.push_back(button);
        }

        auto cancel = ui::Button::make({0, ShareToobar::kHeight - kCancelHeight, width, kCancelHeight});
        cancel->setBackgroundColor(gfx::Color::white());
        cancel->setTitle("取消", ui::ControlStateNormal);
        cancel->setTitleColor(colorWithHexString("#333333"), ui::ControlStateNormal);
        cancel->titleLabel()->setFont(gfx::Font::systemFont(16));
        cancel->setCancelControl(true);
        sheet->addSubview(cancel);
        sheet->cancelButton_ = cancel;
        return {sheet};
    }
};

std::shared_ptr<ShareToobar> ShareToobar::instanceAndShow() {
    // The build function is registered on the first call and reused after that.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &ShareToobarNib::build);
    auto sheet = xibView<ShareToobar>();
    if (!sheet) return nullptr;
    MXPopover::popView(sheet, MXAnimationTypeFromBottomToBottom);
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
    return sheet;
}

void ShareToobar::awakeFromNib() {
    gfx::Rect frame = this->frame();
    frame.size.width = ui::Screen::main().bounds().size.width;
    setFrame(frame);
    layoutIfNeeded();
    if (auto* cancel = cancelButton()) {
        // The cast picks the dismiss overload without a completion as the action.
        cancel->addTarget(this, static_cast<void (ShareToobar::*)()>(&ShareToobar::dismiss),
                          ui::ControlEventTouchUpInside);
    }
    // After the interface file's layout has sized the buttons.
    std::weak_ptr<ui::View> weakSelf = sharedView();
    base::dispatchMain([weakSelf] {
        auto self = std::static_pointer_cast<ShareToobar>(weakSelf.lock());
        if (!self) return;
        for (size_t i = 0; i < self->buttonViews_.size() && i < kTargets.size(); ++i) {
            ShareButtonView& button = *self->buttonViews_[i];
            const gfx::Rect b = button.bounds();
            button.imageView()->setFrame({b.origin.x, b.origin.y, b.size.width, b.size.height - kLabelArea});
            button.label()->setFrame({b.origin.x, b.size.height - kLabelArea, b.size.width, kLabelHeight});
            button.imageView()->setImage(ui::Image::imageNamed(kTargets[i].icon));
            button.label()->setText(kTargets[i].label);
            button.setTag(static_cast<int>(i + 1));
        }
    });
}

void ShareToobar::layoutSubviews() {
    const double width = bounds().size.width;
    if (auto* title = titleLabel()) title->setFrame({0, 0, width, kTitleHeight});
    const double columnWidth = width / kColumns;
    for (size_t i = 0; i < buttonViews_.size(); ++i) {
        // With a width of 375 each column is 125 wide. Button index 4 lands in column 1, row 1, at
        // x 125 and y 52 + 90 = 142.
        const double column = static_cast<double>(i % 3);
        const double row = static_cast<double>(i / 3);
        buttonViews_[i]->setFrame(
            {column * columnWidth, kButtonsTop + row * kButtonHeight, columnWidth, kButtonHeight});
    }
    if (auto* cancel = cancelButton())
        cancel->setFrame({0, bounds().size.height - kCancelHeight, width, kCancelHeight});
}

void ShareToobar::dismiss(std::function<void()> completion) {
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom, std::move(completion));
    // Closing turns touch dismissal off again, undoing what instanceAndShow turned on.
    MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom);
}

void ShareToobar::dismiss() { dismiss(nullptr); }

}  // namespace tvk
