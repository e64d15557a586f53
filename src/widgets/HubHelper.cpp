/*
 * Shows one shared full-window HUD: a centred box with a spinner or a text mark and an optional
 * message, over a radial dimming that takes every touch. All of HubHelper's static entry points go
 * through the shared instance's present and hide. present reuses a single HubView and fades it in
 * on the host window; for info, success and error it also posts an auto-hide timed by the
 * message's length. A generation counter, raised by each present, lets a fade-out that ends after
 * a newer present leave the view up.
 */
#include "widgets/HubHelper.h"

#include <algorithm>
#include <cmath>

#include "core/net/TVKConnection.h"
#include "platform/base/Testing.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/TextBoundaries.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "widgets/LabelSizing.h"

namespace tvk {

namespace {

// The box's inner padding, the icon square, the widest the text may run and the box's smallest
// side.
constexpr double kBoxPadding = 16;
constexpr double kIconSize = 28;
constexpr double kTextMaxWidth = 200;
constexpr double kBoxMinSide = 100;
// The box never comes nearer the screen's edges than this: a taller message shows the lines that fit.
constexpr double kScreenMargin = 40;
// How long a message stays: longer for more characters, within these.
constexpr double kShortestDisplay = 1.5;
constexpr double kLongestDisplay = 5.0;
// Past this many bytes a message stays the longest: counting its characters would cost more than a
// frame for a megabyte.
constexpr size_t kLongMessageBytes = 4096;

// Without a key window the delegate's window is used; with neither, nothing is shown.
std::shared_ptr<ui::Window> hostWindow() {
    if (auto key = ui::Application::shared().keyWindow()) return key;
    auto& delegate = ui::Application::shared().delegate();
    return delegate ? delegate->window() : nullptr;
}

const char* markText(HubStyle style) {
    switch (style) {
        case HubStyle::Info:
            return "!";
        case HubStyle::Success:
            return "✓";
        case HubStyle::Error:
            return "✕";
        // The spinner takes the mark's place, so it gets an empty mark.
        case HubStyle::Spinner:
            break;
    }
    return "";
}

std::shared_ptr<HubHelper> helper() { return base::sharedInstance<HubHelper>(); }

}  // namespace

HubView::HubView() : spinner_(ui::ActivityIndicatorView::make(ui::ActivityIndicatorStyle::WhiteLarge)) {
    // Takes every touch of the screen while it is up.
    setUserInteractionEnabled(true);
    box_->setBackgroundColor(kBoxColor);
    box_->layer().cornerRadius = 14;
    spinner_->setColor(kForegroundColor);
    mark_->setFont(gfx::Font::boldSystemFont(kIconSize));
    mark_->setTextColor(kForegroundColor);
    mark_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setFont(gfx::Font::systemFont(kFontSize));
    textLabel_->setTextColor(kForegroundColor);
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // Zero lines lets the text wrap for as long as layoutSubviews gives it room.
    textLabel_->setNumberOfLines(0);
    addSubview(box_);
    box_->addSubview(spinner_);
    box_->addSubview(mark_);
    box_->addSubview(textLabel_);
}

void HubView::setContent(HubStyle style, const std::string& text) {
    style_ = style;
    textLabel_->setText(text);
    // An empty message also removes the 8 gap between icon and text in layout.
    textLabel_->setHidden(text.empty());
    const bool spinning = style == HubStyle::Spinner;
    spinner_->setHidden(!spinning);
    if (spinning) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
    mark_->setHidden(spinning);
    mark_->setText(markText(style));
    setNeedsLayout();
    setNeedsDisplay();
}

void HubView::layoutSubviews() {
    const gfx::Size outer = bounds().size;
    const double textGap = textLabel_->text().empty() ? 0 : 8;
    // The text height left inside the screen margins: a 568 tall view with text gives 568 - 2 *
    // (40 + 16) - 28 - 8 = 420.
    const double room = outer.height - 2 * (kScreenMargin + kBoxPadding) - kIconSize - textGap;
    // The lines that fit, the last one ending in an ellipsis.
    const gfx::Size fitted = showLinesThatFit(*textLabel_, kTextMaxWidth, room);
    const gfx::Size textSize = textLabel_->text().empty() ? gfx::Size{} : fitted;
    // The box is never smaller than 100 a side: text 200 wide gives a box 232 wide.
    const double width = std::max(kBoxMinSide, textSize.width + 2 * kBoxPadding);
    const double height = std::max(kBoxMinSide, kIconSize + textGap + textSize.height + 2 * kBoxPadding);
    box_->setFrame({(outer.width - width) / 2, (outer.height - height) / 2, width, height});
    // Centres the icon and text vertically in the box: with no text in a 100 tall box the icon
    // starts at (100 - 28) / 2 = 36.
    const double contentTop = (height - kIconSize - textGap - textSize.height) / 2;
    const gfx::Rect icon{(width - kIconSize) / 2, contentTop, kIconSize, kIconSize};
    spinner_->setFrame(icon);
    mark_->setFrame(icon);
    textLabel_->setFrame(
        {(width - textSize.width) / 2, contentTop + kIconSize + textGap, textSize.width, textSize.height});
}

void HubView::drawRect(const gfx::Rect& rect) {
    gfx::Canvas* canvas = ui::ViewRenderer::currentCanvas();
    if (!canvas) return;
    // A radial dimming, clear in the middle and darker towards the edges: rings outside ever smaller
    // ellipses add up.
    const gfx::Size size = bounds().size;
    // Half the diagonal, so the first ellipse reaches the corners.
    const double radius = std::hypot(size.width, size.height) / 2;
    constexpr int kSteps = 48;
    for (int i = 1; i <= kSteps; ++i) {
        // Each step fills the area outside a smaller ellipse, so a point farther from the centre
        // is covered by more layers. At the corners all 48 layers of 0.009 add up to about 0.35
        // black. The last step's r is 0 and fills the whole rectangle once.
        const double r = radius * (1 - double(i) / kSteps);
        gfx::Path ring = gfx::Path::rect(bounds());
        ring.addEllipse({size.width / 2 - r, size.height / 2 - r, 2 * r, 2 * r});
        canvas->fill(ring, gfx::Color::rgba(0, 0, 0, 0.009), gfx::FillRule::EvenOdd);
    }
}

void HubHelper::show() { helper()->present(HubStyle::Spinner, "", false); }

void HubHelper::showLoadingWithMessage(const std::string& message) {
    helper()->present(HubStyle::Spinner, message, false);
}

void HubHelper::showInfoWithMessage(const std::string& message) {
    helper()->present(HubStyle::Info, message, true);
}

void HubHelper::showSuccessWithMessage(const std::string& message) {
    helper()->present(HubStyle::Success, message, true);
}

void HubHelper::showErrorWithMessage(const std::string& message) {
    helper()->present(HubStyle::Error, message, true);
}

void HubHelper::showInfoWithError(const base::Error& error) { showInfoWithMessage(messageForError(error)); }

void HubHelper::showErrorWithError(const base::Error& error) { showErrorWithMessage(messageForError(error)); }

std::string HubHelper::messageForError(const base::Error& error) {
    // A reason made only of spaces, tabs or line breaks counts as missing.
    const bool blank =
        !error.failureReason || error.failureReason->find_first_not_of(" \t\r\n") == std::string::npos;
    // A domain or a code tells the member nothing.
    return blank ? kApiErrorDefaultReason : *error.failureReason;
}

void HubHelper::dismiss() { helper()->hide(); }

// Only a spinner is dismissed here; an info, success or error message keeps to its own timer.
void HubHelper::dismissSpinner() {
    auto hub = visibleHub();
    if (hub && hub->style() == HubStyle::Spinner) dismiss();
}

base::TimeInterval HubHelper::displayDuration(const std::string& text) {
    if (text.size() > kLongMessageBytes) return kLongestDisplay;
    // 20 characters give 0.5 + 1.2 = 1.7 seconds; 5 give 0.8, raised to 1.5; 80 give 5.3, cut to
    // 5.0.
    return std::clamp(0.5 + 0.06 * double(gfx::graphemeCount(text)), kShortestDisplay, kLongestDisplay);
}

std::shared_ptr<HubView> HubHelper::visibleHub() {
    auto& view = helper()->view_;
    // The view counts as visible only while it is attached to a superview.
    return view && view->superview() ? view : nullptr;
}

void HubHelper::present(HubStyle style, const std::string& text, bool hidesBySelf) {
    // The old timer is cancelled first so that it cannot hide the new content.
    cancelAutoHide();
    ++generation_;
    auto window = hostWindow();
    if (!window) return;
    if (!view_) view_ = std::make_shared<HubView>();
    view_->setContent(style, text);
    view_->setFrame(window->bounds());
    // Only a view that is not already on this window starts transparent; one already showing fades
    // on from its current alpha.
    if (view_->superview() != window.get()) view_->setAlpha(0);
    window->addSubview(view_);
    // A fade-out in flight is stopped here, and the raised generation keeps its completion from
    // removing the view.
    view_->removeAllAnimations();
    auto view = view_;
    ui::View::animateWithDuration(kFadeDuration, [view] { view->setAlpha(1); });
    if (!hidesBySelf) return;
    std::weak_ptr<HubHelper> weak = base::sharedInstance<HubHelper>();
    autoHide_ = base::RunLoop::main().postAfter(displayDuration(text), [weak] {
        if (auto self = weak.lock()) {
            // The id is cleared before hide, so cancelAutoHide does not cancel a timer that has
            // already fired.
            self->autoHide_ = 0;
            self->hide();
        }
    });
}

void HubHelper::hide() {
    cancelAutoHide();
    if (!view_ || !view_->superview()) return;
    auto view = view_;
    // The generation being hidden; a present before the fade ends raises it.
    const uint64_t shown = generation_;
    std::weak_ptr<HubHelper> weak = base::sharedInstance<HubHelper>();
    ui::View::animateWithDuration(
        kFadeDuration, [view] { view->setAlpha(0); },
        [weak, view, shown](bool) {
            auto self = weak.lock();
            // If the helper is gone the view is still removed; only a newer present keeps it up.
            if (self && self->generation_ != shown) return;
            view->removeFromSuperview();
        });
}

void HubHelper::cancelAutoHide() {
    // 0 means no timer is pending.
    if (autoHide_) base::RunLoop::main().cancel(autoHide_);
    autoHide_ = 0;
}

}  // namespace tvk
