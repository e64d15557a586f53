#include "widgets/MXContainView.h"

#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "widgets/HubHelper.h"

namespace tvk {

namespace {

constexpr double kBlurRadius = 3;
constexpr gfx::Color kBlurTint = gfx::Color::white(0.4, 0.6);
constexpr double kBlurSaturation = 1.8;

}  // namespace

MXContainView::MXContainView() : ui::View() { addSubview(backgroundView_); }

void MXContainView::makeBlurBackground() {
    auto& delegate = ui::Application::shared().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    if (!window) return;
    // The screen behind the popup: not the status overlay, nor a keyboard on its way out.
    auto hub = HubHelper::visibleHub();
    const bool hubHidden = hub && hub->isHidden();
    if (hub) hub->setHidden(true);
    gfx::Image snapshot = ui::ViewRenderer::settledSnapshot(*window);
    if (hub) hub->setHidden(hubHidden);
    backgroundView_->setImage(ui::Image(gfx::applyBlur(snapshot, kBlurRadius, kBlurTint, kBlurSaturation)));
}

void MXContainView::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    backgroundView_->setFrame(bounds());
}

void MXContainView::layoutSubviews() { backgroundView_->setFrame(bounds()); }

void MXContainView::touchesEnded(const ui::Touches& touches) {
    ui::View::touchesEnded(touches);
    // Held: a subview closing its keyboard or the block may take the container off the screen.
    auto self = sharedView();
    // Editors inside popups close their keyboards.
    for (const auto& subview : std::vector(subviews())) subview->resignFirstResponder();
    resignFirstResponder();
    if (!enableTouchedDismiss_ || !tblock_ || touches.empty()) return;
    tblock_(*this, *touches.front());
}

}  // namespace tvk
