/*
 * Draws view trees onto a gfx canvas. ViewRenderer::draw places a view by its presentation centre,
 * transform and bounds, then drawLayer fills the background, clips, has drawOwnContent draw the
 * kind's own content, recurses into the subviews, adds what goes over them, and strokes the border
 * last. drawContents does the same at the canvas origin with the view's alpha forced to 1. render
 * and the snapshot functions clear the canvas unless coversCanvas shows the view paints every
 * pixel, then add the keyboard and status bar over a key window. A thread-local canvas pointer is
 * set during each view's own drawing, so drawRect overrides reach it through currentCanvas.
 */
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Screenshot.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBarView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui {
namespace {

using render::drawCentredText;
using render::drawPicture;

// Per thread, so drawing passes on different threads do not see each other's canvas;
// drawOwnContent saves and restores it, so a pass started inside another leaves the outer canvas
// in place.
gfx::Canvas*& current() {
    thread_local gfx::Canvas* canvas = nullptr;
    return canvas;
}

// The platform's placeholder grey.
constexpr gfx::Color kPlaceholderColor = gfx::Color::white(0.7, 1);

// Where a picture of `size` goes in `bounds` for a content mode.
gfx::Rect placeImage(gfx::Size size, const gfx::Rect& bounds, ContentMode mode) {
    // A picture with no area is given the whole bounds, which also keeps the aspect modes from
    // dividing by zero.
    const double bw = bounds.width(), bh = bounds.height();
    if (size.width <= 0 || size.height <= 0) return bounds;
    // fx and fy pick the spot along the spare room: 0 is left or top, 0.5 centre, 1 right or
    // bottom. The picture keeps its size and overhangs when larger, e.g. 100x50 centred in 200x200
    // at the origin lands at (50,75).
    auto at = [&](double fx, double fy) {
        return gfx::Rect{bounds.minX() + (bw - size.width) * fx, bounds.minY() + (bh - size.height) * fy,
                         size.width, size.height};
    };
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return bounds;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // Example: a 100x50 picture in 200x200 at the origin gives sx=2, sy=4. Fit takes 2 and
            // draws 200x100 at (0,50); fill takes 4 and draws 400x200 at (-100,0), cropped only if
            // something clips.
            const double sx = bw / size.width, sy = bh / size.height;
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = size.width * s, h = size.height * s;
            return {bounds.minX() + (bw - w) / 2, bounds.minY() + (bh - h) / 2, w, h};
        }
        case ContentMode::Center:
            return at(0.5, 0.5);
        case ContentMode::Top:
            return at(0.5, 0);
        case ContentMode::Bottom:
            return at(0.5, 1);
        case ContentMode::Left:
            return at(0, 0.5);
        case ContentMode::Right:
            return at(1, 0.5);
        case ContentMode::TopLeft:
            return at(0, 0);
        case ContentMode::TopRight:
            return at(1, 0);
        case ContentMode::BottomLeft:
            return at(0, 1);
        case ContentMode::BottomRight:
            return at(1, 1);
    }
    // Reached only by a value outside the listed modes.
    return bounds;
}

// Template images take the tint; a system button's image is one unless it asks to stay original.
bool showsAsTemplate(const ImageView& view, const Image& image) {
    // AlwaysTemplate always tints; Automatic tints only when this image view is the system
    // button's own imageView, not some other subview of the button.
    if (image.renderingMode() == Image::RenderingMode::AlwaysTemplate) return true;
    auto* button = dynamic_cast<const Button*>(view.superview());
    return image.renderingMode() == Image::RenderingMode::Automatic && button &&
           button->buttonType() == ButtonType::System && button->imageView().get() == &view;
}

// The text goes in the bounds less the content insets, the same rect passed to drawTextInRect
// afterwards.
void drawLabel(gfx::Canvas& canvas, const Label& label) {
    const gfx::Rect inner = label.bounds().inset(label.contentInsets());
    gfx::AttributedString text = label.displayedText();
    if (label.isHighlighted() && label.highlightedTextColor()) {
        // The highlighted colour replaces only the foreground; the font is left as the text has
        // it.
        text.addAttributes({std::nullopt, *label.highlightedTextColor()});
    }
    drawCentredText(canvas, label.textLayouts(), text, label.layoutDefaults(), inner, label.numberOfLines());
}

// The selection's tint over the text (light), the caret as a thin bar, and a line under composing text.
void drawCaretAndSelection(gfx::Canvas& canvas, const TextField& field) {
    // Horizontal positions are the field's text origin plus the shown width up to a character
    // index; the vertical extent comes from the caret rect.
    const TextRange selection = field.selectedRange();
    const gfx::Rect caret = field.caretRect();
    const double origin = field.textOriginX();
    const gfx::Color tint = render::effectiveTint(field);
    // The one-point underline under composing text is drawn first, so a selection's tint lies over
    // it.
    if (auto marked = field.markedTextRange()) {
        const double from = origin + field.shownWidthTo(marked->location);
        const double to = origin + field.shownWidthTo(marked->location + marked->length);
        canvas.fill(gfx::Rect{from, caret.maxY() - 1, to - from, 1}, field.textColor());
    }
    if (selection.length > 0) {
        const double from = origin + field.shownWidthTo(selection.location);
        const double to = origin + field.shownWidthTo(selection.location + selection.length);
        // A selection hides the caret: it is filled at a quarter of the tint's alpha across the
        // caret's height.
        canvas.fill(gfx::Rect{from, caret.minY(), to - from, caret.height()}, tint.withAlpha(0.25));
    } else {
        canvas.fill(caret, tint);
    }
}

void drawTextField(gfx::Canvas& canvas, const TextField& field) {
    const gfx::Rect b = field.bounds();
    if (field.borderStyle() == TextBorderStyle::RoundedRect ||
        field.borderStyle() == TextBorderStyle::Bezel) {
        // The stroke is inset by half its 0.5 width so it lies wholly inside the bounds; the line
        // style's one-point stroke is inset by 0.5 for the same reason.
        canvas.fill(gfx::Path::roundedRect(b, 5), gfx::Color::white());
        canvas.stroke(gfx::Path::roundedRect(b.insetBy(0.25, 0.25), 5), gfx::Color::white(0.8, 1), 0.5);
    } else if (field.borderStyle() == TextBorderStyle::Line) {
        canvas.stroke(gfx::Path::rect(b.insetBy(0.5, 0.5)), gfx::Color::black(), 1);
    }
    const gfx::Rect rect = field.textRect();
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    // With no text the placeholder shows: the attributed one if set, else the plain one in the
    // placeholder grey, aligned as the field's text.
    if (field.text().empty()) {
        style.alignment = field.textAlignment();
        gfx::AttributedString placeholder =
            field.attributedPlaceholder()
                ? *field.attributedPlaceholder()
                : gfx::AttributedString(field.placeholder(), {std::nullopt, kPlaceholderColor});
        drawCentredText(canvas, field.drawnTextLayout(), placeholder,
                        {field.font(), kPlaceholderColor, style}, rect, 1);
    } else if (rect.width() > 0) {
        // Its window laid out on one line, placed by the field: wider than the field it scrolls in it.
        const gfx::TextLayout& layout = field.drawnTextLayout().layout(
            gfx::AttributedString(field.windowText()), {field.font(), field.textColor(), style}, 0, 1);
        // Clipped to the text rect so scrolled text outside it does not show; it is centred
        // vertically by the layout's height.
        canvas.save();
        canvas.clip(rect);
        layout.draw(canvas, {field.textOriginX(), rect.minY() + (rect.height() - layout.size().height) / 2});
        canvas.restore();
    }
    // The caret and selection show only while the field is first responder.
    if (field.isFirstResponder()) drawCaretAndSelection(canvas, field);
}

// What the view kind draws of itself, under its subviews, in bounds coordinates; then the
// subclass hooks (drawTextInRect, drawRect) draw into the current canvas.
void drawOwnContent(gfx::Canvas& canvas, const View& view) {
    // The previous canvas is restored at the end, so nested passes do not lose the outer canvas.
    gfx::Canvas* previous = current();
    current() = &canvas;
    // The first matching kind wins, so the order of these casts decides what a view deriving from
    // two listed kinds draws.
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        drawLabel(canvas, *label);
        const_cast<Label*>(label)->drawTextInRect(label->bounds().inset(label->contentInsets()));
    } else if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (auto image = imageView->displayedImage()) {
            const gfx::Rect rect = placeImage(image->size(), view.bounds(), view.contentMode());
            if (showsAsTemplate(*imageView, *image)) {
                render::drawTemplatePicture(canvas, *image, rect, render::effectiveTint(view));
            } else {
                drawPicture(canvas, *image, rect);
            }
        }
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        // Title and image are subviews; the background image fills the bounds below them.
        if (auto background = button->currentBackgroundImage())
            drawPicture(canvas, *background, view.bounds());
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(canvas, *field);
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        render::drawTextView(canvas, *textView);
    } else if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        render::drawActivityIndicator(canvas, *spinner);
    } else if (auto* slider = dynamic_cast<const Slider*>(&view)) {
        render::drawSlider(canvas, *slider);
    } else if (auto* segments = dynamic_cast<const SegmentedControl*>(&view)) {
        render::drawSegmentedControl(canvas, *segments);
    } else if (auto* pages = dynamic_cast<const PageControl*>(&view)) {
        render::drawPageControl(canvas, *pages);
    } else if (auto* picker = dynamic_cast<const PickerView*>(&view)) {
        render::drawPickerView(canvas, *picker);
    } else if (auto* navigationBar = dynamic_cast<const NavigationBar*>(&view)) {
        render::drawNavigationBarFill(canvas, *navigationBar);
    } else if (dynamic_cast<const NavigationBarTitle*>(&view)) {
        if (auto* bar = dynamic_cast<const NavigationBar*>(view.superview()))
            render::drawNavigationBarTitle(canvas, *bar);
    } else if (auto* tabBar = dynamic_cast<const TabBar*>(&view)) {
        render::drawTabBar(canvas, *tabBar);
    } else if (auto* toolbar = dynamic_cast<const Toolbar*>(&view)) {
        render::drawToolbar(canvas, *toolbar);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        render::drawCellSelection(canvas, *cell);
    } else if (auto* barItem = dynamic_cast<const BarItemView*>(&view)) {
        render::drawBarItemView(canvas, *barItem);
    }
    // drawRect runs for every view, after and over the kind's own drawing.
    const_cast<View&>(view).drawRect(view.bounds());
    current() = previous;
}

// A hairline under each visible cell, over the cells' content, inset as the cell says, else as the
// table says.
void drawSeparators(gfx::Canvas& canvas, const TableView& table) {
    if (table.separatorStyle() != TableViewCellSeparatorStyle::SingleLine) return;
    // One device pixel: at scale 2 the line is 0.5 points tall.
    const double hairline = 1 / canvas.scale();
    for (const auto& cell : const_cast<TableView&>(table).visibleCells()) {
        if (cell->isHidden()) continue;
        const gfx::EdgeInsets& inset =
            cell->separatorInset() ? *cell->separatorInset() : table.separatorInset();
        // The canvas is in the table's bounds space here, so each cell's rect is converted to the
        // table before the line goes along its bottom edge.
        const gfx::Rect r = cell->convertRectToView(cell->bounds(), &table);
        canvas.fill(gfx::Rect{r.minX() + inset.left, r.maxY() - hairline,
                              r.width() - inset.left - inset.right, hairline},
                    table.separatorColor());
    }
}

// What a kind draws over its subviews: table separators, a cell's accessory.
void drawOverSubviews(gfx::Canvas& canvas, const View& view) {
    // Called after the subviews, so these lie over the cells and their content.
    if (auto* table = dynamic_cast<const TableView*>(&view)) {
        drawSeparators(canvas, *table);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        render::drawCellAccessory(canvas, *cell);
    }
}

// The view's layer in a local space whose origin is the bounds' top-left corner.
void drawLayer(gfx::Canvas& canvas, const View& view, const ViewPresentation& p) {
    const Layer& layer = view.layer();
    const gfx::Rect local{0, 0, p.bounds.width(), p.bounds.height()};
    const gfx::Path shape = gfx::Path::roundedRect(local, layer.cornerRadius);
    // Alpha below 1 composites the view and its subtree as one group, so overlapping children are
    // not faded one by one.
    const bool layered = p.alpha < 1;
    if (layered) canvas.beginTransparencyLayer(p.alpha);
    canvas.save();
    // The background is filled before the clip, in the rounded shape, so corners stay clear even
    // without masksToBounds.
    if (p.backgroundColor) canvas.fill(shape, *p.backgroundColor);
    if (layer.masksToBounds) canvas.clip(shape);
    // Moving by the bounds origin makes a scrolled view's content shift; the mask is applied after
    // it, in bounds coordinates.
    canvas.translate(-p.bounds.origin.x, -p.bounds.origin.y);
    if (layer.mask) canvas.clip(*layer.mask);
    drawOwnContent(canvas, view);
    for (const auto& child : view.subviews()) ViewRenderer::draw(canvas, *child);
    drawOverSubviews(canvas, view);
    // The restore comes before the border so neither the mask nor the bounds shift applies to it;
    // the border still sits inside any transparency layer and fades with the view.
    canvas.restore();
    // The border lies over the content and the children, inside the bounds.
    if (layer.borderWidth > 0) {
        // Inset by half the width so the stroke stays inside the bounds, with the radius cut to
        // match: width 2 and radius 10 give a path inset 1 with radius 9.
        const double w = layer.borderWidth;
        canvas.stroke(
            gfx::Path::roundedRect(local.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius - w / 2)),
            layer.borderColor, w);
    }
    if (layered) canvas.endTransparencyLayer();
}

// True when drawing the view's contents paints every pixel of the canvas opaque, by its own background
// or a child's that spans the bounds, so nothing under it can show.
bool coversCanvas(const gfx::Canvas& canvas, const View& view) {
    // Only direct children are checked; a deeper descendant that covers the canvas still leads to
    // a clear first.
    const gfx::Size size = canvas.size();
    const double scale = canvas.scale();
    // A canvas larger than the bounds, or a part-covered last row or column of pixels, shows through.
    auto whole = [scale](double points) {
        // Example: 100.5 points at scale 1 leaves a half pixel (false); at scale 2 it is 201 whole
        // pixels (true). The 1e-9 absorbs rounding error.
        return std::abs(points * scale - std::round(points * scale)) < 1e-9;
    };
    if (size != view.bounds().size || !whole(size.width) || !whole(size.height)) return false;
    auto opaque = [](const std::optional<gfx::Color>& c) { return c && c->a >= 1; };
    const Layer& layer = view.layer();
    // Rounded corners or a mask leave pixels outside the shape unpainted.
    if (layer.cornerRadius > 0 || layer.mask) return false;
    if (opaque(view.presentation().backgroundColor)) return true;
    const gfx::Rect bounds = view.bounds();
    for (const auto& child : view.subviews()) {
        if (child->isHidden() || child->layer().cornerRadius > 0) continue;
        const ViewPresentation p = child->presentation();
        if (p.alpha < 1 || !p.transform.isIdentity() || !opaque(p.backgroundColor)) continue;
        // The child's frame comes from its presentation centre and bounds, in this view's bounds
        // coordinates, the same space as bounds here, which keeps its origin.
        const gfx::Rect frame{p.center.x - p.bounds.width() / 2, p.center.y - p.bounds.height() / 2,
                              p.bounds.width(), p.bounds.height()};
        if (frame.contains(bounds)) return true;
    }
    return false;
}

}  // namespace

// A hidden or fully transparent view is skipped together with its whole subtree.
void ViewRenderer::draw(gfx::Canvas& canvas, const View& view) {
    if (view.isHidden()) return;
    const ViewPresentation p = view.presentation();
    if (p.alpha <= 0) return;
    canvas.save();
    // Moving to the centre before the transform makes rotations and scales turn about the centre;
    // moving back by half the size puts the local origin at the top-left: centre (50,40) and size
    // 100x80 give (0,0) with no transform.
    canvas.translate(p.center.x, p.center.y);
    canvas.concat(p.transform);
    canvas.translate(-p.bounds.width() / 2, -p.bounds.height() / 2);
    drawLayer(canvas, view, p);
    canvas.restore();
}

void ViewRenderer::drawContents(gfx::Canvas& canvas, const View& view) {
    // No centre or transform step: the bounds' top-left is the canvas origin.
    ViewPresentation p = view.presentation();
    // A snapshot shows the view itself, whatever its own alpha; its children keep theirs.
    p.alpha = 1;
    drawLayer(canvas, view, p);
}

namespace {

void renderWithKeyboard(gfx::Canvas& canvas, const View& view, bool opaque, const gfx::Rect& keyboardFrame) {
    // Nothing on the canvas from before shows: unless the view paints every pixel itself, it starts
    // black for an opaque picture, transparent otherwise.
    if (!coversCanvas(canvas, view)) canvas.fillAll(opaque ? gfx::Color::black() : gfx::Color::clear());
    ViewRenderer::drawContents(canvas, view);
    // The keyboard and the status bar lie over the key window.
    if (auto* window = dynamic_cast<const Window*>(&view); window && window->isKeyWindow()) {
        // The keyboard frame is in screen coordinates; subtracting the window's origin brings it
        // into window coordinates, and it is drawn only when it overlaps the window.
        gfx::Rect keyboard = keyboardFrame;
        keyboard.origin.x -= window->frame().minX();
        keyboard.origin.y -= window->frame().minY();
        if (keyboard.intersects(window->bounds())) render::drawKeyboard(canvas, keyboard);
        auto& app = Application::shared();
        // Drawn with draw, so the status bar sits where its own presentation places it in the
        // window.
        if (!app.isStatusBarHidden()) ViewRenderer::draw(canvas, *app.statusBarView());
    }
}

gfx::Image snapshotWithKeyboard(View& view, double scale, bool opaque, const gfx::Rect& keyboardFrame) {
    // Pending layout is applied first so the picture shows current frames; the canvas is the
    // bounds' size.
    view.layoutIfNeeded();
    // Rendering sets every pixel, so the buffer is not cleared first.
    gfx::Canvas canvas(view.bounds().size, scale, gfx::Canvas::Start::Unfilled);
    renderWithKeyboard(canvas, view, opaque, keyboardFrame);
    return canvas.takeImage();
}

}  // namespace

void ViewRenderer::render(gfx::Canvas& canvas, const View& view, bool opaque) {
    // Uses the keyboard frame as presented now; settledSnapshot instead passes Keyboard::frame.
    renderWithKeyboard(canvas, view, opaque, Keyboard::presentedFrame());
}

gfx::Image ViewRenderer::snapshot(View& view, double scale, bool opaque) {
    return snapshotWithKeyboard(view, scale, opaque, Keyboard::presentedFrame());
}

// Not opaque, so uncovered pixels stay transparent.
gfx::Image ViewRenderer::snapshot(View& view) { return snapshot(view, Screen::main().scale()); }

gfx::Image ViewRenderer::settledSnapshot(View& view) {
    return snapshotWithKeyboard(view, Screen::main().scale(), false, Keyboard::frame());
}

// Null outside drawOwnContent's window.
gfx::Canvas* ViewRenderer::currentCanvas() { return current(); }

std::optional<std::filesystem::path> writeScreenshot(View& view, const std::string& name) {
    // A transparent snapshot at the main screen's scale; the result is whatever
    // gfx::writeScreenshot returns for it.
    return gfx::writeScreenshot(ViewRenderer::snapshot(view), name);
}

}  // namespace ui
