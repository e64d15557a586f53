/*
 * Shared drawing helpers for the render code. They cover the tint looked up through the view tree,
 * images drawn plainly or as a tinted shape, text laid out through a layout cache and centred
 * vertically inside a clip, and a loose view drawn at a point. drawTemplatePicture builds a tinted
 * copy and hands it to drawPicture. drawTextLine and textLineSize share one per-thread layout
 * cache.
 */
#include "platform/ui/render/DrawingSupport.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"

namespace ui::render {

gfx::Color effectiveTint(const View& view) {
    // Walks up the superview chain, so the first view with a tint of its own wins; a root with
    // none falls back to the platform blue.
    for (const View* v = &view; v; v = v->superview()) {
        if (v->tintColor()) return *v->tintColor();
    }
    return kSystemBlue;
}

void drawPicture(gfx::Canvas& canvas, const Image& image, const gfx::Rect& rect) {
    const gfx::Image& pixels = image.pixels();
    if (pixels.isNull()) return;
    if (image.isResizable()) {
        canvas.drawImage(pixels, rect, image.capInsets());
    } else {
        canvas.drawImage(pixels, rect);
    }
}

void drawTemplatePicture(gfx::Canvas& canvas, const Image& image, const gfx::Rect& rect, gfx::Color tint) {
    // Original-mode images and images with no pixels are drawn as they are, untinted.
    if (image.renderingMode() == Image::RenderingMode::AlwaysOriginal || image.pixels().isNull()) {
        drawPicture(canvas, image, rect);
        return;
    }
    // Keep the coverage of each pixel, take the colour from the tint.
    const gfx::Image& source = image.pixels();
    gfx::Image tinted(source.pixelWidth(), source.pixelHeight(), source.scale(), source.orientation());
    for (int y = 0; y < source.pixelHeight(); ++y) {
        for (int x = 0; x < source.pixelWidth(); ++x) {
            const double a = source.pixelAt(x, y).a;
            // Fully transparent pixels are left unset. A half-covered pixel under a tint of alpha
            // 1 comes out with alpha 0.5.
            if (a > 0) tinted.setPixel(x, y, tint.withAlpha(a * tint.a));
        }
    }
    Image shape(tinted);
    // The tinted copy has no cap insets, so a resizable source's insets are put back for it to
    // stretch the same way.
    if (image.isResizable()) shape = shape.resizableImageWithCapInsets(image.capInsets());
    drawPicture(canvas, shape, rect);
}

void drawCentredText(gfx::Canvas& canvas, gfx::TextLayoutCache& layouts, const gfx::AttributedString& text,
                     const gfx::TextAttributes& defaults, const gfx::Rect& rect, int lines) {
    // Nothing is laid out for empty text or a rectangle with no width.
    if (text.empty() || rect.width() <= 0) return;
    const gfx::TextLayout& layout = layouts.layout(text, defaults, rect.width(), lines);
    canvas.save();
    canvas.clip(rect);
    // A 44-high rectangle with a 20-high layout starts the text 12 down. Text taller than the
    // rectangle starts above it, and the clip cuts both ends.
    layout.draw(canvas, {rect.minX(), rect.minY() + (rect.height() - layout.size().height) / 2});
    canvas.restore();
}

namespace {

// Bar titles, keys, segments and picker rows: the same few lines every frame, drawn and measured.
gfx::TextLayoutCache& lineLayouts() {
    // One cache per thread, created with 256 as its argument.
    thread_local gfx::TextLayoutCache layouts(256);
    return layouts;
}

}  // namespace

void drawTextLine(gfx::Canvas& canvas, const std::string& text, gfx::Font font, gfx::Color color,
                  const gfx::Rect& rect, gfx::TextAlignment alignment) {
    gfx::ParagraphStyle style;
    style.alignment = alignment;
    style.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    drawCentredText(canvas, lineLayouts(), gfx::AttributedString(text), {font, color, style}, rect, 1);
}

gfx::Size textLineSize(const std::string& text, gfx::Font font) {
    if (text.empty()) return {};
    // Measured as one line with a width of 0, through the same per-thread cache that drawTextLine
    // uses.
    return lineLayouts().layout(gfx::AttributedString(text), {font}, 0, 1).size();
}

void drawViewAt(gfx::Canvas& canvas, const View& view, gfx::Point origin) {
    const gfx::Rect frame = view.frame();
    canvas.save();
    // Moves the frame's top-left onto the origin: a frame at (10, 20) drawn at (100, 50) is
    // shifted by (90, 30).
    canvas.translate(origin.x - frame.minX(), origin.y - frame.minY());
    ViewRenderer::draw(canvas, view);
    canvas.restore();
}

}  // namespace ui::render
