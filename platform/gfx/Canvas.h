#pragma once

#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// A drawing surface in points over a premultiplied ARGB pixel buffer of size × scale pixels,
// transparent at first unless asked otherwise. Coordinates grow right and down from the top-left corner.
class Canvas {
  public:
    enum class Start {
        Transparent,
        // Pixels left as they come: only for drawing that paints every pixel before anything blends.
        Unfilled,
    };
    Canvas(Size size, double scale = 1, Start start = Start::Transparent);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return image_.pixelWidth(); }
    int pixelHeight() const { return image_.pixelHeight(); }

    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& transform);
    // The current user-to-point transform (the screen scale not included).
    AffineTransform transform() const;

    void clip(const Rect& rect);
    void clip(const Path& path, FillRule rule = FillRule::NonZero);

    // Every pixel set to the colour (not blended), whatever the clip and transform.
    void fillAll(Color color);
    void fill(const Rect& rect, Color color);
    void fill(const Path& path, Color color, FillRule rule = FillRule::NonZero);
    // The stroke is centred on the path.
    void stroke(const Path& path, Color color, double lineWidth);

    // Everything drawn until the matching end is composited with the alpha.
    void beginTransparencyLayer(double alpha);
    void endTransparencyLayer();

    // The image's upright picture scaled into the rectangle.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // Nine parts: the corners keep their size (cap insets in the image's points), edges and middle stretch.
    void drawImage(const Image& image, const Rect& rect, const EdgeInsets& capInsets, double alpha = 1);

    // A copy of the pixels drawn so far, at the canvas scale.
    Image makeImage();
    // The pixels drawn, handed over without a copy; the canvas is empty afterwards.
    Image takeImage();
    // The pixels drawn so far, rows of stride() bytes, valid until the next drawing.
    const uint32_t* pixels();
    int stride() const { return image_.stride(); }

    // For the drawing code of this library (text); not for callers.
    cairo_t* cairo() { return cr_; }

  private:
    void attachSurface();
    void detachSurface();

    Size size_;
    double scale_;
    Image image_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<double> layerAlphas_;
};

}  // namespace gfx
