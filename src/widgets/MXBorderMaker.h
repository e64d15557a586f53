#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace tvk {

// One side's line. The setters store their value and return the same attribute, so settings chain:
// maker.top().mxb_color(c).mxb_width(1).
class MXBorderAttribute {
  public:
    MXBorderAttribute(gfx::Color color, double width) : borderColor(color), borderWidth(width) {}

    MXBorderAttribute& mxb_color(gfx::Color color) {
        borderColor = color;
        return *this;
    }
    MXBorderAttribute& mxb_width(double width) {
        borderWidth = width;
        return *this;
    }
    MXBorderAttribute& mxb_start(double start) {
        borderStart = start;
        return *this;
    }
    MXBorderAttribute& mxb_end(double end) {
        borderEnd = end;
        return *this;
    }

    gfx::Color borderColor;
    // The visible thickness inside the view.
    double borderWidth;
    // Insets from the start (left or top end) and the end (right or bottom end) of the side.
    double borderStart = 0;
    double borderEnd = 0;
};

// Several sides set at once, with the same chainable setters.
class MXBorderList {
  public:
    explicit MXBorderList(std::vector<std::shared_ptr<MXBorderAttribute>> sides) : sides_(std::move(sides)) {}

    MXBorderList& mxb_color(gfx::Color color);
    MXBorderList& mxb_width(double width);
    MXBorderList& mxb_start(double start);
    MXBorderList& mxb_end(double end);

    const std::vector<std::shared_ptr<MXBorderAttribute>>& sides() const { return sides_; }

  private:
    std::vector<std::shared_ptr<MXBorderAttribute>> sides_;
};

// A transparent overlay that fills its view and draws up to four lines, each exactly on an edge of its
// bounds. A side is drawn only once it has been read.
class MXBorderMaker : public ui::View {
  public:
    // One stroked segment; `lineWidth` is the pen, twice the visible width (half falls outside).
    struct Line {
        gfx::Color color;
        double lineWidth = 0;
        gfx::Point from;
        gfx::Point to;
    };

    explicit MXBorderMaker(const gfx::Rect& frame = {});

    // What sides read afterwards start with; black and 0.5 unless set.
    gfx::Color defaultColor = gfx::Color::black();
    double defaultWidth = 0.5;

    MXBorderAttribute& top() { return side(kTop); }
    MXBorderAttribute& left() { return side(kLeft); }
    MXBorderAttribute& bottom() { return side(kBottom); }
    MXBorderAttribute& right() { return side(kRight); }
    // Top, bottom, left and right, in this order (creates all four).
    MXBorderList& all();

    // The segments of the sides that exist, in the order top, left, bottom, right.
    std::vector<Line> lines() const;
    void drawRect(const gfx::Rect& rect) override;

  private:
    enum Side { kTop, kLeft, kBottom, kRight };
    MXBorderAttribute& side(Side which);

    std::array<std::shared_ptr<MXBorderAttribute>, 4> sides_;
    std::optional<MXBorderList> all_;
};

// Replaces the view's border overlay with a new one over its bounds that resizes with it, configured by
// `configure` (may be empty), as the view's top subview.
void mx_showBorder(ui::View& view, const std::function<void(MXBorderMaker&)>& configure);
// Hides and removes the view's overlay and forgets it.
void mx_removeBoarder(ui::View& view);
std::shared_ptr<MXBorderMaker> mx_borderMaker(const ui::View& view);
void setMx_borderMaker(ui::View& view, std::shared_ptr<MXBorderMaker> maker);

// After every layout a view's overlay redraws, and a label keeps its overlay above its other subviews.
void installBorderHooks();

}  // namespace tvk
