/*
 * Builds and lays out a ButtonDialog on screen: a dimming view with a rounded box for the title,
 * message and buttons, plus a second rounded box used only for an action sheet's cancel button.
 * The constructor reads the dialog once and makes one custom button per index, tagged with that
 * index. buttonTapped reports the tag back to the weakly held dialog. layoutSubviews recolors the
 * buttons, rebuilds the hairlines and lays out as an alert or a sheet. animateIn and animateOut
 * move the boxes while the application ignores touches.
 */
#include "platform/ui/DialogView.h"

#include <algorithm>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/render/DrawingSupport.h"

namespace ui {
namespace {

using render::kDialogFill;
using render::kDialogHairline;
using render::kSheetMargin;
constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = render::kSheetRowHeight;

double textHeight(const Label& label, double width) {
    // Empty text counts as zero height, so the spacing that depends on it collapses.
    if (label.text().empty()) return 0;
    return label.sizeThatFits({width, 0}).height;
}

}  // namespace

std::shared_ptr<DialogView> DialogView::make(ButtonDialog& dialog, const gfx::Rect& frame) {
    return std::make_shared<DialogView>(dialog, frame);
}

DialogView::DialogView(ButtonDialog& dialog, const gfx::Rect& frame)
    : View(frame), dialog_(dialog.weak_from_this()), sheet_(dynamic_cast<ActionSheet*>(&dialog) != nullptr) {
    setBackgroundColor(render::kDialogDimming);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    for (auto* box : {box_.get(), cancelBox_.get()}) {
        box->layer().cornerRadius = render::kDialogCornerRadius;
        box->setClipsToBounds(true);
    }
    box_->setBackgroundColor(kDialogFill);
    cancelBox_->setBackgroundColor(gfx::Color::white());
    addSubview(box_);
    addSubview(cancelBox_);

    title_->setText(dialog.title());
    title_->setNumberOfLines(0);
    title_->setTextAlignment(gfx::TextAlignment::Center);
    message_->setNumberOfLines(0);
    message_->setTextAlignment(gfx::TextAlignment::Center);
    if (sheet_) {
        title_->setFont(gfx::Font::systemFont(13));
        title_->setTextColor(render::kInactiveGray);
    } else {
        title_->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
        message_->setText(static_cast<AlertView&>(dialog).message());
        message_->setFont(gfx::Font::systemFont(13));
    }
    box_->addSubview(title_);
    messageClip_->setClipsToBounds(true);
    messageClip_->addSubview(message_);
    box_->addSubview(messageClip_);

    // Only sheets have a destructive button; -1 matches no button tag.
    destructive_ = sheet_ ? static_cast<ActionSheet&>(dialog).destructiveButtonIndex() : -1;
    if (sheet_) setAccessoryView(static_cast<ActionSheet&>(dialog).accessoryView());
    for (int i = 0; i < dialog.numberOfButtons(); ++i) {
        auto button = Button::make(ButtonType::Custom);
        button->setTag(i);
        button->setTitle(dialog.buttonTitleAtIndex(i), ControlStateNormal);
        const bool cancel = i == dialog.cancelButtonIndex();
        const double size = sheet_ ? 20 : 17;
        button->titleLabel()->setFont(cancel ? gfx::Font::systemFont(size, gfx::FontWeight::Semibold)
                                             : gfx::Font::systemFont(size));
        button->setContentEdgeInsets({0, 8, 0, 8});
        button->setCancelControl(cancel);
        // The one button there is (an alert's 确定, a picker sheet's 完成) is also what Return does.
        button->setDefaultControl(dialog.numberOfButtons() == 1);
        // buttonTapped reads the tag set above, so the dialog is told the button's index.
        button->addTarget(this, &DialogView::buttonTapped, ControlEventTouchUpInside);
        (sheet_ && cancel ? cancelBox_ : box_)->addSubview(button);
        buttons_.push_back(button);
    }
}

gfx::AffineTransform DialogView::belowTheEdge() {
    // Layout runs first so the box frames are current. Example: bounds height 800 and a top box at
    // y 500 give a 300 drop, which puts the box's top edge at the bottom of the screen.
    layoutIfNeeded();
    // With the main box hidden, as for a sheet holding only a cancel button, the cancel box is the
    // top one.
    const View& top = box_->isHidden() ? *cancelBox_ : *box_;
    return gfx::AffineTransform::translation(0, bounds().height() - top.frame().minY());
}

void DialogView::animateIn() {
    if (!areAnimationsEnabled()) return;
    Application::shared().ignoreInteractionEventsFor(kAnimationDuration);
    // The dimming is saved before a sheet clears it, so the animation can bring it back.
    const auto dimming = backgroundColor();
    const auto from = sheet_ ? belowTheEdge() : gfx::AffineTransform::scale(1.2, 1.2);
    // The start state is set without animation, and the block below animates from it to identity.
    // An alert starts transparent at 1.2 scale; a sheet starts below the edge with no dimming.
    performWithoutAnimation([&] {
        if (sheet_) {
            setBackgroundColor(std::nullopt);
        } else {
            setAlpha(0);
        }
        box_->setTransform(from);
        cancelBox_->setTransform(from);
    });
    animateWithDuration(kAnimationDuration, [&] {
        setBackgroundColor(dimming);
        setAlpha(1);
        box_->setTransform({});
        cancelBox_->setTransform({});
    });
}

void DialogView::animateOut(std::function<void()> done) {
    if (!areAnimationsEnabled()) {
        if (done) done();
        return;
    }
    Application::shared().ignoreInteractionEventsFor(kAnimationDuration);
    // The view stays untouchable from here on; nothing in this class enables it again.
    setUserInteractionEnabled(false);
    const auto below = sheet_ ? belowTheEdge() : gfx::AffineTransform();
    animateWithDuration(
        kAnimationDuration,
        [&] {
            setAlpha(0);
            // An alert only fades; a sheet also sinks below the edge.
            if (!sheet_) return;
            box_->setTransform(below);
            cancelBox_->setTransform(below);
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void DialogView::setAccessoryView(std::shared_ptr<View> view) {
    if (accessory_) accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_) box_->addSubview(accessory_);
    setNeedsLayout();
}

void DialogView::buttonTapped(Control& sender) {
    // If the dialog is already gone, the tap does nothing.
    if (auto dialog = dialog_.lock()) dialog->tapButton(sender.tag());
}

void DialogView::addHairline(View& box, const gfx::Rect& rect) {
    auto line = View::make(rect);
    line->setBackgroundColor(kDialogHairline);
    line->setUserInteractionEnabled(false);
    box.addSubview(line);
    hairlines_.push_back(line);
}

void DialogView::layoutSubviews() {
    // Hairlines are rebuilt on every layout, so repeated layouts never stack them.
    for (auto& line : hairlines_) line->removeFromSuperview();
    hairlines_.clear();
    // The buttons take the window's tint (the destructive one keeps its red).
    const gfx::Color tint = render::effectiveTint(*this);
    for (auto& button : buttons_)
        button->setTitleColor(button->tag() == destructive_ ? render::kDestructiveRed : tint,
                              ControlStateNormal);
    if (sheet_) {
        layoutSheet();
    } else {
        layoutAlert();
    }
}

// Side by side for exactly two buttons (in index order, the cancel button first as the alert keeps
// it); stacked otherwise, the cancel button at the bottom.
void DialogView::layoutAlert() {
    const gfx::Size screen = bounds().size;
    cancelBox_->setHidden(true);
    const double textWidth = kAlertWidth - 32;
    const double titleHeight = textHeight(*title_, textWidth);
    const double fullMessage = textHeight(*message_, textWidth);
    const int count = int(buttons_.size());
    const bool sideBySide = count == 2;
    // The 4-point gap appears only when both title and message have text.
    const double gap = titleHeight > 0 && fullMessage > 0 ? 4 : 0;
    // Two buttons share one row; otherwise each button takes a row.
    const double buttonsHeight = count == 0 ? 0 : (sideBySide ? 1 : count) * kAlertButtonHeight;
    // A message too long for the screen is cut at the box's edge (the platform scrolls it).
    const double room = std::max(0.0, screen.height - 40 - buttonsHeight - 40 - titleHeight - gap);
    const double messageHeight = std::min(fullMessage, room);
    const double textTotal = 20 + titleHeight + gap + messageHeight + 20;
    box_->setFrame({(screen.width - kAlertWidth) / 2, (screen.height - textTotal - buttonsHeight) / 2,
                    kAlertWidth, textTotal + buttonsHeight});
    title_->setFrame({16, 20, textWidth, titleHeight});
    messageClip_->setFrame({16, 20 + titleHeight + gap, textWidth, messageHeight});
    message_->setFrame({0, 0, textWidth, fullMessage});

    auto dialog = dialog_.lock();
    // If the dialog is gone, no button is taken out as cancel.
    const int cancel = dialog ? dialog->cancelButtonIndex() : -1;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        // Example: three stacked buttons with cancel 0 give the order 1, 2, 0. A cancel index out
        // of range leaves all buttons in index order.
        if (sideBySide || i != cancel) order.push_back(i);
    }
    if (!sideBySide && cancel >= 0 && cancel < count) order.push_back(cancel);
    // The hairline is one physical pixel thick at the screen's scale.
    const double hairline = 1 / Screen::main().scale();
    for (size_t k = 0; k < order.size(); ++k) {
        const gfx::Rect slot =
            sideBySide ? gfx::Rect{k * kAlertWidth / 2, textTotal, kAlertWidth / 2, kAlertButtonHeight}
                       : gfx::Rect{0, textTotal + k * kAlertButtonHeight, kAlertWidth, kAlertButtonHeight};
        buttons_[order[k]]->setFrame(slot);
        addHairline(*box_, {slot.minX(), slot.minY(), slot.width(), hairline});
        // Each slot gets a line along its top, and the right half of a side-by-side pair also gets
        // one down its left edge.
        if (sideBySide && k == 1) addHairline(*box_, {slot.minX(), slot.minY(), hairline, slot.height()});
    }
}

// A group of rows from the bottom of the screen: the title, the accessory and the buttons in index
// order, the cancel button apart below them.
void DialogView::layoutSheet() {
    const gfx::Size screen = bounds().size;
    const double width = screen.width - 2 * kSheetMargin;
    auto dialog = dialog_.lock();
    const int count = int(buttons_.size());
    // A cancel index past the last button is treated as no cancel button.
    const int cancel = dialog && dialog->cancelButtonIndex() < count ? dialog->cancelButtonIndex() : -1;
    double bottom = screen.height - kSheetMargin;
    cancelBox_->setHidden(cancel < 0);
    if (cancel >= 0) {
        cancelBox_->setFrame({kSheetMargin, bottom - kSheetButtonHeight, width, kSheetButtonHeight});
        buttons_[cancel]->setFrame({0, 0, width, kSheetButtonHeight});
        bottom -= kSheetButtonHeight + kSheetMargin;
    }
    const double titleTextHeight = textHeight(*title_, width - 32);
    // The 28 points of padding are 14 above the title, where it is placed, and 14 below it.
    const double titleHeight = titleTextHeight > 0 ? titleTextHeight + 28 : 0;
    const double accessoryHeight = accessory_ ? accessory_->bounds().height() : 0;
    const int rows = count - (cancel >= 0 ? 1 : 0);
    const double groupHeight = titleHeight + accessoryHeight + rows * kSheetButtonHeight;
    // The box is hidden when it would hold nothing, such as a sheet with only a cancel button and
    // no title or accessory.
    box_->setHidden(groupHeight <= 0);
    box_->setFrame({kSheetMargin, bottom - groupHeight, width, groupHeight});
    title_->setFrame({16, 14, width - 32, titleTextHeight});
    // Sheets show no message, so its clip has no size.
    messageClip_->setFrame({});
    double y = titleHeight;
    const double hairline = 1 / Screen::main().scale();
    if (accessory_) {
        accessory_->setFrame({0, y, width, accessoryHeight});
        y += accessoryHeight;
    }
    for (int i = 0; i < count; ++i) {
        if (i == cancel) continue;
        // A line separates each row from what lies above it, but none is drawn at the top edge of
        // the box.
        if (y > 0) addHairline(*box_, {0, y, width, hairline});
        buttons_[i]->setFrame({0, y, width, kSheetButtonHeight});
        y += kSheetButtonHeight;
    }
}

}  // namespace ui
