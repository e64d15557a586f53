#include "platform/gfx/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gfx/FilteredCopies.h"
#include "platform/gfx/ImageReduction.h"

namespace gfx {
namespace {

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        const Point* p = e.points;
        switch (e.verb) {
            case Path::Verb::MoveTo:
                cairo_move_to(cr, p[0].x, p[0].y);
                break;
            case Path::Verb::LineTo:
                cairo_line_to(cr, p[0].x, p[0].y);
                break;
            case Path::Verb::CurveTo:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case Path::Verb::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

cairo_fill_rule_t cairoRule(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Cairo draws no source with a side beyond this many pixels: handed one, its context fails and draws
// nothing more at all.
constexpr int kLargestSourceSide = 32767;

// How many pixels of a side become one so that it fits Cairo.
int reductionOf(int pixels) { return (pixels + kLargestSourceSide - 1) / kLargestSourceSide; }

// Each pixel the mean of a factorX × factorY block of the picture.
Image reducedBy(const Image& picture, int factorX, int factorY) {
    const uint32_t w = uint32_t(picture.pixelWidth()), h = uint32_t(picture.pixelHeight());
    ReducedPicture reduced(w, h, unsigned(factorX), unsigned(factorY), true);
    const uint32_t* pixels = picture.pixels();
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) reduced.add(x, y, pixels[size_t(y) * w + x]);
    }
    return reduced.finish(picture.scale());
}

// Cairo only reads the pixels of a source surface, so the const view is safe.
cairo_surface_t* sourceSurface(const Image& image) {
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels())), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), image.stride());
}

// Paints the pixel rectangle `from` of an upright image into the rectangle `to` (points).
void paintPart(cairo_t* cr, cairo_surface_t* surface, const Rect& from, const Rect& to, double alpha) {
    if (from.isEmpty() || to.isEmpty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, to.minX(), to.minY(), to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.minX(), to.minY());
    cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
    cairo_set_source_surface(cr, surface, -from.minX(), -from.minY());
    // Stretched edges must not blend in pixels from beyond the part.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

// The rectangle in whole device pixels, when the transform only scales and moves and its corners fall
// on pixel corners; there a picture's filtered copy draws exactly what scaling it while drawing would.
std::optional<cairo_rectangle_int_t> devicePixels(cairo_t* cr, const Rect& rect) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return std::nullopt;
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double corners[4] = {x0, y0, x1, y1};
    int whole[4];
    for (int i = 0; i < 4; ++i) {
        const double r = std::round(corners[i]);
        if (std::abs(corners[i] - r) > 1e-6 || std::abs(r) > 1e8) return std::nullopt;
        whole[i] = int(r);
    }
    return cairo_rectangle_int_t{whole[0], whole[1], whole[2] - whole[0], whole[3] - whole[1]};
}

// The picture enlarged to the pixel size, as paintPart enlarges it while drawing.
Image enlarged(const Image& picture, int pixelWidth, int pixelHeight) {
    Canvas canvas({double(pixelWidth), double(pixelHeight)});
    cairo_surface_t* surface = sourceSurface(picture);
    paintPart(canvas.cairo(), surface, {0, 0, double(picture.pixelWidth()), double(picture.pixelHeight())},
              {0, 0, double(pixelWidth), double(pixelHeight)}, 1);
    cairo_surface_destroy(surface);
    return canvas.takeImage();
}

// Paints a filtered copy made beforehand into its device pixels, as paintPart would have painted it.
void paintCopy(cairo_t* cr, const Image& copy, const cairo_rectangle_int_t& at) {
    cairo_surface_t* surface = sourceSurface(copy);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, at.x, at.y, at.width, at.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, at.x, at.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

Canvas::Canvas(Size size, double scale, Start start) : size_(size), scale_(scale > 0 ? scale : 1) {
    const int w = std::max(0, static_cast<int>(std::ceil(size.width * scale_ - 1e-9)));
    const int h = std::max(0, static_cast<int>(std::ceil(size.height * scale_ - 1e-9)));
    image_ = start == Start::Unfilled ? Image::unfilled(w, h, scale_) : Image(w, h, scale_);
    attachSurface();
}

Canvas::~Canvas() { detachSurface(); }

void Canvas::attachSurface() {
    // A zero-sized buffer still gets a valid (empty) surface so drawing calls are harmless.
    static uint32_t dummy = 0;
    unsigned char* data = image_.isNull() ? reinterpret_cast<unsigned char*>(&dummy)
                                          : reinterpret_cast<unsigned char*>(image_.mutablePixels());
    surface_ =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image_.pixelWidth(),
                                            image_.pixelHeight(), image_.isNull() ? 4 : image_.stride());
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
}

void Canvas::detachSurface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

void Canvas::save() { cairo_save(cr_); }
void Canvas::restore() { cairo_restore(cr_); }
void Canvas::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void Canvas::scaleBy(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void Canvas::rotate(double radians) { cairo_rotate(cr_, radians); }

void Canvas::concat(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

AffineTransform Canvas::transform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx / scale_, m.yx / scale_, m.xy / scale_, m.yy / scale_, m.x0 / scale_, m.y0 / scale_};
}

void Canvas::clip(const Rect& rect) { clip(Path::rect(rect)); }

void Canvas::clip(const Path& path, FillRule rule) {
    addPath(cr_, path);
    cairo_set_fill_rule(cr_, cairoRule(rule));
    cairo_clip(cr_);
}

void Canvas::fillAll(Color color) {
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setSource(cr_, color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::fill(const Rect& rect, Color color) { fill(Path::rect(rect), color); }

void Canvas::fill(const Path& path, Color color, FillRule rule) {
    if (color.a <= 0) return;
    addPath(cr_, path);
    cairo_set_fill_rule(cr_, cairoRule(rule));
    setSource(cr_, color);
    cairo_fill(cr_);
}

void Canvas::stroke(const Path& path, Color color, double lineWidth) {
    if (color.a <= 0 || lineWidth <= 0) return;
    addPath(cr_, path);
    cairo_set_line_width(cr_, lineWidth);
    setSource(cr_, color);
    cairo_stroke(cr_);
}

void Canvas::beginTransparencyLayer(double alpha) {
    cairo_save(cr_);
    cairo_push_group(cr_);
    layerAlphas_.push_back(std::clamp(alpha, 0.0, 1.0));
}

void Canvas::endTransparencyLayer() {
    if (layerAlphas_.empty()) return;
    double alpha = layerAlphas_.back();
    layerAlphas_.pop_back();
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::drawImage(const Image& image, const Rect& rect, double alpha) {
    drawImage(image, rect, EdgeInsets{}, alpha);
}

void Canvas::drawImage(const Image& source, const Rect& rect, const EdgeInsets& capInsets, double alpha) {
    if (source.isNull() || rect.isEmpty() || alpha <= 0) return;
    using O = ImageOrientation;
    const O o = source.orientation();
    const bool swapsSides = o == O::Left || o == O::Right || o == O::LeftMirrored || o == O::RightMirrored;
    const int uprightWidth = swapsSides ? source.pixelHeight() : source.pixelWidth();
    const int uprightHeight = swapsSides ? source.pixelWidth() : source.pixelHeight();
    const int factorX = reductionOf(uprightWidth), factorY = reductionOf(uprightHeight);
    // The reduction costs a pass over every pixel of a very large picture: it is made once.
    const Image image =
        factorX > 1 || factorY > 1
            ? source.keptCopy([&] { return reducedBy(fixOrientation(source), factorX, factorY); })
            : fixOrientation(source);
    const Rect to = rect.standardized();
    // A picture enlarged and painted whole on whole pixels is painted from its kept copy: the same
    // pixels as enlarging it here. Reduced or faded, it is filtered with rounding of its own.
    if (capInsets.isZero() && alpha >= 1) {
        const auto at = devicePixels(cr_, to);
        if (at && at->width >= image.pixelWidth() && at->height >= image.pixelHeight() &&
            (at->width > image.pixelWidth() || at->height > image.pixelHeight())) {
            const Image copy = filteredCopy(image, at->width, at->height,
                                            [&] { return enlarged(image, at->width, at->height); });
            if (!copy.isNull()) {
                paintCopy(cr_, copy, *at);
                return;
            }
        }
    }
    cairo_surface_t* surface = sourceSurface(image);
    // Pixels per point of each side, reduced or not.
    const double px = image.scale() / factorX, py = image.scale() / factorY;
    const double w = image.pixelWidth(), h = image.pixelHeight();
    if (capInsets.isZero()) {
        paintPart(cr_, surface, {0, 0, w, h}, to, alpha);
    } else {
        // Pixel columns and rows of the source; point columns and rows of the target.
        const double sx[4] = {0, capInsets.left * px, w - capInsets.right * px, w};
        const double sy[4] = {0, capInsets.top * py, h - capInsets.bottom * py, h};
        const double dx[4] = {to.minX(), to.minX() + capInsets.left, to.maxX() - capInsets.right, to.maxX()};
        const double dy[4] = {to.minY(), to.minY() + capInsets.top, to.maxY() - capInsets.bottom, to.maxY()};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Each part on its own, so smoothing at its edges does not pull in its neighbours.
                const Image part =
                    crop(image, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]});
                if (part.isNull()) continue;
                cairo_surface_t* partSurface = sourceSurface(part);
                paintPart(cr_, partSurface, {0, 0, double(part.pixelWidth()), double(part.pixelHeight())},
                          {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}, alpha);
                cairo_surface_destroy(partSurface);
            }
        }
    }
    cairo_surface_destroy(surface);
}

Image Canvas::makeImage() {
    cairo_surface_flush(surface_);
    Image copy = image_;
    copy.mutablePixels();  // detaches: later drawing does not reach the copy
    return copy;
}

Image Canvas::takeImage() {
    detachSurface();
    Image taken = std::move(image_);
    image_ = Image();
    size_ = {};
    layerAlphas_.clear();
    attachSurface();
    return taken;
}

const uint32_t* Canvas::pixels() {
    cairo_surface_flush(surface_);
    return image_.pixels();
}

}  // namespace gfx
