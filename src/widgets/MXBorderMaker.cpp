/*
 * Draws borders on chosen sides through an overlay view, kept per host view in a static table.
 * mx_showBorder makes the overlay at the host's bounds, lets the caller read and set sides, adds
 * it as a subview and records it. mx_removeBoarder takes it out and forgets it. A side exists only
 * after its accessor or all() has been called. lines() turns each existing side into a segment on
 * its edge, and drawRect strokes those at double width inside a clip to the bounds. After each
 * layout of the host, the hook from installBorderHooks marks the overlay for redraw.
 */
#include "widgets/MXBorderMaker.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/AssociatedValues.h"

namespace tvk {

namespace {

// One table for the process, made on first use and keyed by the host view.
AssociatedValues<std::shared_ptr<MXBorderMaker>>& makers() {
    static AssociatedValues<std::shared_ptr<MXBorderMaker>> values;
    return values;
}

}  // namespace

MXBorderList& MXBorderList::mxb_color(gfx::Color color) {
    // Every side in the list is shared with the maker, so the maker draws the change.
    for (auto& s : sides_) s->mxb_color(color);
    return *this;
}

MXBorderList& MXBorderList::mxb_width(double width) {
    for (auto& s : sides_) s->mxb_width(width);
    return *this;
}

MXBorderList& MXBorderList::mxb_start(double start) {
    for (auto& s : sides_) s->mxb_start(start);
    return *this;
}

MXBorderList& MXBorderList::mxb_end(double end) {
    for (auto& s : sides_) s->mxb_end(end);
    return *this;
}

MXBorderMaker::MXBorderMaker(const gfx::Rect& frame) : View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(false);
}

MXBorderAttribute& MXBorderMaker::side(Side which) {
    auto& s = sides_[which];
    // A side is made on its first read with the defaults of that moment; later changes to the
    // defaults leave it as it is.
    if (!s) s = std::make_shared<MXBorderAttribute>(defaultColor, defaultWidth);
    return *s;
}

MXBorderList& MXBorderMaker::all() {
    // The list is built once and then holds the same four sides for as long as the maker lives.
    if (!all_) {
        // Reading each side creates any missing one before the list shares it.
        top(), bottom(), left(), right();
        all_.emplace(std::vector{sides_[kTop], sides_[kBottom], sides_[kLeft], sides_[kRight]});
    }
    return *all_;
}

std::vector<MXBorderMaker::Line> MXBorderMaker::lines() const {
    const double w = bounds().width(), h = bounds().height();
    std::vector<Line> result;
    auto add = [&](const std::shared_ptr<MXBorderAttribute>& s, gfx::Point from, gfx::Point to) {
        // The pen is twice the visible width: a width of 0.5 strokes 1 wide, centred on the edge.
        if (s) result.push_back({s->borderColor, s->borderWidth * 2, from, to});
    };
    // A top with start 10 and end 5 in a 100-wide view runs from (10, 0) to (95, 0).
    if (auto& s = sides_[kTop]) add(s, {s->borderStart, 0}, {w - s->borderEnd, 0});
    if (auto& s = sides_[kLeft]) add(s, {0, s->borderStart}, {0, h - s->borderEnd});
    if (auto& s = sides_[kBottom]) add(s, {s->borderStart, h}, {w - s->borderEnd, h});
    if (auto& s = sides_[kRight]) add(s, {w, s->borderStart}, {w, h - s->borderEnd});
    return result;
}

void MXBorderMaker::drawRect(const gfx::Rect& rect) {
    gfx::Canvas* canvas = ui::ViewRenderer::currentCanvas();
    // Without a current canvas nothing is drawn.
    if (!canvas) return;
    canvas->save();
    // The outer half of each pen falls outside and is cut, leaving the visible width inside.
    canvas->clip(bounds());
    for (const Line& line : lines()) {
        gfx::Path path;
        path.moveTo(line.from);
        path.lineTo(line.to);
        canvas->stroke(path, line.color, line.lineWidth);
    }
    canvas->restore();
}

void mx_showBorder(ui::View& view, const std::function<void(MXBorderMaker&)>& configure) {
    // Any earlier overlay goes first, so the view holds at most one.
    mx_removeBoarder(view);
    auto maker = std::make_shared<MXBorderMaker>(view.bounds());
    // Flexible in every direction, so it keeps covering the view as the view resizes.
    maker->setAutoresizingMask(ui::AutoresizingFlexibleAll);
    // configure runs before the overlay is added; only the sides it reads will be drawn.
    if (configure) configure(*maker);
    view.addSubview(maker);
    setMx_borderMaker(view, std::move(maker));
}

void mx_removeBoarder(ui::View& view) {
    auto maker = mx_borderMaker(view);
    if (!maker) return;
    maker->setHidden(true);
    maker->removeFromSuperview();
    // The overlay is erased from the table only after it has left the view.
    makers().erase(view);
}

std::shared_ptr<MXBorderMaker> mx_borderMaker(const ui::View& view) {
    auto* maker = makers().find(view);
    return maker ? *maker : nullptr;
}

void setMx_borderMaker(ui::View& view, std::shared_ptr<MXBorderMaker> maker) {
    // Null erases the entry rather than storing an empty value.
    if (maker)
        makers().set(view, std::move(maker));
    else
        makers().erase(view);
}

void installBorderHooks() {
    // Runs after every view's layout; a view without an overlay returns at once.
    ui::View::didLayoutSubviewsHooks().install("widgets.borders", [](ui::View& view) {
        auto maker = mx_borderMaker(view);
        if (!maker) return;
        maker->setNeedsDisplay();
        // Only a label raises its overlay, and only while the overlay is still its subview; other
        // views keep their subview order.
        if (dynamic_cast<ui::Label*>(&view) && maker->superview() == &view)
            view.bringSubviewToFront(maker.get());
    });
}

}  // namespace tvk
