/*
 * Builds the two bottom bars of the item detail. FSDApplyToobar shows pay and return amounts on
 * the left half and one of four action views on the right half, chosen by setType. FSDSubmitToobar
 * pairs a text field with a submit button, both handed to form_. The helpers give the shared top
 * border, the two-line centred amount label and the bold white-titled action button. Both bars are
 * created kHeight high at the given width, and their layoutSubviews place subviews from bounds.
 */
#include "shopping/screens/FSDToobars.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

void topBorder(ui::View& view) {
    mx_showBorder(view, [](MXBorderMaker& m) { m.top().mxb_color(colorWithHexString("#e5e5e5")); });
}

std::shared_ptr<ui::Label> moneyLabel(gfx::Color colour) {
    auto l = ui::Label::make();
    l->setFont(gfx::Font::systemFont(13));
    l->setTextColor(colour);
    l->setTextAlignment(gfx::TextAlignment::Center);
    l->setNumberOfLines(2);
    return l;
}

std::shared_ptr<ui::Button> actionButton(const char* title, gfx::Color colour) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    button->setBackgroundColor(colour);
    return button;
}

}  // namespace

std::shared_ptr<FSDApplyToobar> FSDApplyToobar::make(double width) {
    return std::make_shared<FSDApplyToobar>(width);
}

FSDApplyToobar::FSDApplyToobar(double width) : ui::View({0, 0, width, kHeight}) {
    setBackgroundColor(gfx::Color::white());
    payLabel_ = moneyLabel(lessBlackColor());
    backLabel_ = moneyLabel(colorWithHexString("#ff7f00"));
    applyButton_ = actionButton("立即申请", colorWithHexString("#ff7f00"));
    answerButton_ = actionButton("我要答题", colorWithHexString("#fe875e"));
    timeoutView_ = ui::View::make();
    timeoutView_->setBackgroundColor(colorWithHexString("#cccccc"));
    timeoutLabel_ = ui::Label::make();
    timeoutLabel_->setText("即将开始，请稍候");
    timeoutLabel_->setTextColor(gfx::Color::white());
    timeoutLabel_->setFont(gfx::Font::systemFont(15));
    timeoutLabel_->setTextAlignment(gfx::TextAlignment::Center);
    timeoutView_->addSubview(timeoutLabel_);
    disableLabel_ = ui::Label::make();
    disableLabel_->setTextColor(gfx::Color::white());
    disableLabel_->setFont(gfx::Font::boldSystemFont(16));
    disableLabel_->setTextAlignment(gfx::TextAlignment::Center);
    disableLabel_->setBackgroundColor(colorWithHexString("#aaaaaa"));
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
             payLabel_, backLabel_, applyButton_, answerButton_, timeoutView_, disableLabel_}) {
        addSubview(view);
    }
    topBorder(*this);
    // The bar starts as Apply, so only the apply button shows on the right half.
    setType(FSDApplyToobarTypeApply);
}

// Apply, Timeout and Disable each show only their own view. Any other value hides those three and
// shows the answer button, so every unlisted type falls back to answering.
void FSDApplyToobar::setType(uint64_t type) {
    type_ = type;
    applyButton_->setHidden(type != FSDApplyToobarTypeApply);
    timeoutView_->setHidden(type != FSDApplyToobarTypeTimeout);
    disableLabel_->setHidden(type != FSDApplyToobarTypeDisable);
    answerButton_->setHidden(type == FSDApplyToobarTypeApply || type == FSDApplyToobarTypeTimeout ||
                             type == FSDApplyToobarTypeDisable);
}

void FSDApplyToobar::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    // The amounts take a quarter each. For w = 320, pay spans 0–80, return 80–160, and the right
    // half 160–320.
    payLabel_->setFrame({0, 0, w / 4, h});
    backLabel_->setFrame({w / 4, 0, w / 4, h});
    for (auto* view :
         {static_cast<ui::View*>(applyButton_.get()), static_cast<ui::View*>(answerButton_.get()),
          timeoutView_.get(), static_cast<ui::View*>(disableLabel_.get())}) {
        // All four action views share the right half. setType hides all but one, so they never
        // overlap on screen.
        view->setFrame({w / 2, 0, w / 2, h});
    }
    // The label fills the grey timeout view, so its text is centred in the right half.
    timeoutLabel_->setFrame(timeoutView_->bounds());
}

std::shared_ptr<FSDSubmitToobar> FSDSubmitToobar::make(double width) {
    return std::make_shared<FSDSubmitToobar>(width);
}

FSDSubmitToobar::FSDSubmitToobar(double width) : ui::View({0, 0, width, kHeight}) {
    setBackgroundColor(gfx::Color::white());
    textField_ = ui::TextField::make();
    textField_->setFont(gfx::Font::systemFont(15));
    textField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    submitButton_ = actionButton("提交", colorWithHexString("#ff7f00"));
    mxc_setRadius(*submitButton_, 4);
    addSubview(textField_);
    addSubview(submitButton_);
    form_.setFields({textField_}, submitButton_);
    topBorder(*this);
}

// Resigning the bar also resigns its text field, which hides the keyboard.
bool FSDSubmitToobar::resignFirstResponder() {
    textField_->resignFirstResponder();
    return ui::View::resignFirstResponder();
}

void FSDSubmitToobar::layoutSubviews() {
    const double w = bounds().size.width;
    // The field ends at w − 100, and the 80-wide button runs from w − 90 to w − 10, leaving a
    // 10-point gap and 10-point margins. Both are 36 high at y 10.
    textField_->setFrame({10, 10, w - 110, 36});
    submitButton_->setFrame({w - 90, 10, 80, 36});
}

}  // namespace tvk
