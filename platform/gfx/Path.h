#pragma once

#include <vector>

#include "platform/gfx/Geometry.h"

namespace gfx {

enum class FillRule { NonZero, EvenOdd };

// A path in points, built from straight and cubic segments.
class Path {
  public:
    enum class Verb { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        Verb verb;
        Point points[3];  // MoveTo/LineTo use [0]; CurveTo the two controls then the end
    };

    static Path rect(const Rect& r);
    // Corner radii larger than half the shorter side are cut to it.
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void close();
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void addPath(const Path& other);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    bool operator==(const Path& other) const;

  private:
    std::vector<Element> elements_;
};

}  // namespace gfx
