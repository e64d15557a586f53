/*
 * Builds paths as a flat list of verb elements with three point slots each, either segment by
 * segment or by appending closed rectangles, rounded rectangles and ellipses. Each round corner or
 * ellipse quarter is one cubic whose controls lie kKappa times the radius from its ends.
 */
#include "platform/gfx/Path.h"

#include <algorithm>

namespace gfx {
namespace {

// Control-point distance for a quarter circle drawn with one cubic.
constexpr double kKappa = 0.5522847498307936;

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

// Unused point slots are value-initialised, so operator== compares all three slots the same way
// whatever the verb.
void Path::moveTo(Point p) { elements_.push_back({Verb::MoveTo, {p, {}, {}}}); }
void Path::lineTo(Point p) { elements_.push_back({Verb::LineTo, {p, {}, {}}}); }
void Path::curveTo(Point c1, Point c2, Point end) { elements_.push_back({Verb::CurveTo, {c1, c2, end}}); }
void Path::close() { elements_.push_back({Verb::Close, {}}); }

void Path::addRect(const Rect& rect) {
    Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius) {
    Rect r = rect.standardized();
    // The radius is clamped to half the shorter side: a 100×40 rect with radius 30 gets 20, and k
    // = 20 × (1 − kKappa) ≈ 8.95 is each control's distance from its corner.
    double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    // A radius clamped to zero gives the plain rectangle instead.
    if (rad <= 0) return addRect(r);
    const double k = rad * (1 - kKappa);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + rad, y0});
    lineTo({x1 - rad, y0});
    curveTo({x1 - k, y0}, {x1, y0 + k}, {x1, y0 + rad});
    lineTo({x1, y1 - rad});
    curveTo({x1, y1 - k}, {x1 - k, y1}, {x1 - rad, y1});
    lineTo({x0 + rad, y1});
    curveTo({x0 + k, y1}, {x0, y1 - k}, {x0, y1 - rad});
    lineTo({x0, y0 + rad});
    curveTo({x0, y0 + k}, {x0 + k, y0}, {x0 + rad, y0});
    close();
}

void Path::addEllipse(const Rect& rect) {
    Rect r = rect.standardized();
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    const double kx = rx * kKappa, ky = ry * kKappa;
    // Starts at the rightmost point and takes the quarters through the +y, leftmost and −y
    // extremes in turn.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::addPath(const Path& other) {
    // Elements are copied as they are, so the other path's own moveTo elements start its subpaths.
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

bool Path::operator==(const Path& other) const {
    // The four-iterator form also returns false when the lengths differ.
    return std::equal(elements_.begin(), elements_.end(), other.elements_.begin(), other.elements_.end(),
                      [](const Element& a, const Element& b) {
                          return a.verb == b.verb && a.points[0] == b.points[0] &&
                                 a.points[1] == b.points[1] && a.points[2] == b.points[2];
                      });
}

}  // namespace gfx
