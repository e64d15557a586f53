/*
 * Draws the status bar: the current time and a battery icon that is always full, in white for the
 * light-content style and black for any other.
 */
#include "platform/ui/StatusBarView.h"

#include "platform/base/Date.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/render/DrawingSupport.h"

namespace ui {

void StatusBarView::drawRect(const gfx::Rect& rect) {
    gfx::Canvas* canvas = ViewRenderer::currentCanvas();
    const Application& app = Application::shared();
    // Nothing is drawn outside a render pass, when there is no current canvas, or while the
    // application hides the status bar.
    if (!canvas || app.isStatusBarHidden()) return;
    const gfx::Color ink =
        app.statusBarStyle() == StatusBarStyle::LightContent ? gfx::Color::white() : gfx::Color::black();
    const gfx::Rect b = bounds();
    render::drawTextLine(*canvas, base::formatDate(base::Date::now(), "HH:mm"),
                         gfx::Font::systemFont(12, gfx::FontWeight::Semibold), ink, b);
    // A full battery: an outline, its fill and the knob.
    const gfx::Rect battery{b.maxX() - 32, b.midY() - 5, 24, 10};
    // The outline is 24 by 10, ends 8 points from the right edge and is centred vertically; the
    // fill is inset 2 and the knob sits 1 point past it.
    canvas->stroke(gfx::Path::roundedRect(battery, 2.5), ink, 1);
    canvas->fill(gfx::Path::roundedRect(battery.insetBy(2, 2), 1), ink);
    canvas->fill(gfx::Rect{battery.maxX() + 1, battery.midY() - 2, 1.5, 4}, ink);
}

}  // namespace ui
