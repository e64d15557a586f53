/*
 * Shows app popups through one shared presenter; the static calls hand their work to it. The
 * full-screen container is made on first use and kept. Each show adds the popup to the container,
 * sizes the container to the host, takes a new blurred snapshot, then fades the container in while
 * the popup moves in. Dismissal fades the container out, then clears every popup and the snapshot.
 * The exit type stored by enableTouchedDismiss is used both by dismiss() and by taps outside the
 * popup.
 */
#include "widgets/MXPopover.h"

#include <algorithm>

#include "platform/base/Testing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace tvk {
namespace {

// As with the platform's own sheets, no touch while a card moves in or out.
void holdTouchesFor(base::TimeInterval duration) {
    // With animations off, nothing is held, since nothing moves.
    if (ui::View::areAnimationsEnabled()) ui::Application::shared().ignoreInteractionEventsFor(duration);
}

}  // namespace

std::shared_ptr<MXPopover> MXPopover::instance() { return base::sharedInstance<MXPopover>(); }

const std::shared_ptr<MXContainView>& MXPopover::containView() {
    if (containView_) return containView_;
    containView_ = MXContainView::make();
    // The popover owns the container and the container owns the block, so a strong capture here
    // would keep both alive in a cycle.
    std::weak_ptr<MXPopover> weak = weak_from_this();
    containView_->setTblock([weak](MXContainView&, ui::Touch& touch) {
        if (auto self = weak.lock()) self->performTouhcedDismiss(touch);
    });
    return containView_;
}

void MXPopover::popView(const std::shared_ptr<ui::View>& view, MXAnimationInType animationType,
                        Completion completion) {
    std::shared_ptr<ui::Window> host = ui::Application::shared().keyWindow();
    if (!host) {
        if (auto& delegate = ui::Application::shared().delegate()) host = delegate->window();
    }
    // With no window or no view, nothing is shown and the completion never runs.
    if (!host || !view) return;
    instance()->animationWithView(view, *host, animationType, std::move(completion));
}

void MXPopover::popView(const std::shared_ptr<ui::View>& view, ui::View& inView,
                        MXAnimationInType animationType, Completion completion) {
    if (!view) return;
    instance()->animationWithView(view, inView, animationType, std::move(completion));
}

void MXPopover::slideInWithView(const std::shared_ptr<ui::View>& view, Completion completion) {
    popView(view, MXAnimationTypeFromLeftToBottom, std::move(completion));
}

void MXPopover::dismissWithType(MXAnimationOutType type, Completion completion) {
    instance()->dismissView(type, std::move(completion));
}

void MXPopover::dismiss(Completion completion) {
    auto self = instance();
    self->dismissView(self->disMissType_, std::move(completion));
}

void MXPopover::enableTouchedDismiss(bool enable, MXAnimationOutType type) {
    auto self = instance();
    self->disMissType_ = type;
    // The exit type is stored even when dismissal is switched off, so a later dismiss() uses it.
    self->containView()->setEnableTouchedDismiss(enable);
}

void MXPopover::enableBlurBackground(bool enable) {
    // Only the background's visibility changes; the snapshot is still taken on every show.
    instance()->containView()->backgroundView()->setHidden(!enable);
}

void MXPopover::animationWithView(const std::shared_ptr<ui::View>& view, ui::View& inView,
                                  MXAnimationInType type, Completion completion) {
    auto& container = containView();
    view_ = view;
    // An earlier popup still in the container stays there, under the new one.
    if (view->superview() != container.get()) container->addSubview(view);
    // The container is resized on every show, so a host with a different size gets a matching
    // container.
    container->setFrame(inView.bounds());
    // Taken on every show, hidden or not, so it is ready when the blur is switched on.
    container->makeBlurBackground();

    inView.addSubview(container);
    // The hold lasts max(0.3, 0.5) = 0.5 s, covering both the fade and the move.
    holdTouchesFor(std::max(kFadeInDuration, kMoveDuration));
    // The fade starts from transparent even if the container is still on screen from an earlier
    // show.
    container->setAlpha(0);
    ui::View::animateWithDuration(kFadeInDuration, [container] { container->setAlpha(1); });
    // The caller's completion is tied to the 0.5 s move, so it runs after the 0.3 s fade has
    // finished.
    MXAnimation::animatedView(*view, type, kMoveDuration, 0, std::move(completion));
}

void MXPopover::dismissView(MXAnimationOutType type, Completion completion) {
    auto container = containView();
    holdTouchesFor(std::max(kFadeOutDuration, kMoveDuration));
    ui::View::animateWithDuration(
        kFadeOutDuration, [container] { container->setAlpha(0); },
        [container, completion = std::move(completion)](bool) {
            // Every popup shown since the last dismissal goes, not only the current one.
            for (const auto& subview : std::vector(container->subviews())) {
                if (subview != container->backgroundView()) subview->removeFromSuperview();
            }
            container->removeFromSuperview();
            // A full-screen picture: the next show takes a fresh one.
            container->backgroundView()->setImage(std::nullopt);
            if (completion) completion();
        });
    // Only the last popup moves out, and that runs alongside the fade. The fade's completion does
    // the removal, so this move needs none.
    if (auto current = view_.lock()) MXAnimation::animatedView(*current, type, kMoveDuration, 0, nullptr);
}

void MXPopover::performTouhcedDismiss(ui::Touch& touch) {
    // A touch is ignored only when its view is the current popup itself.
    if (touch.view() == view_.lock().get()) return;
    dismissView(disMissType_, nullptr);
}

}  // namespace tvk
