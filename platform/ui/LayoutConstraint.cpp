/*
 * Places each constrained subview from its active constraints, solving the horizontal and vertical
 * axes separately. target turns a constraint into a value in the superview's bounds coordinates,
 * from a related item's frame or the superview's own edges, and solveAxis sorts those values into
 * a size, a leading edge, a trailing edge and a centre before choosing origin and length. Changing
 * a constraint's constant or activity asks its view and that view's superview for layout.
 */
#include "platform/ui/LayoutConstraint.h"

#include <optional>

#include "platform/ui/View.h"

namespace ui {
namespace {

using Attribute = LayoutConstraint::Attribute;

bool isHorizontal(Attribute a) {
    return a == Attribute::Left || a == Attribute::Right || a == Attribute::Leading ||
           a == Attribute::Trailing || a == Attribute::Width || a == Attribute::CenterX;
}

double valueOf(const gfx::Rect& r, Attribute a) {
    switch (a) {
        case Attribute::Left:
        case Attribute::Leading:
            return r.minX();
        case Attribute::Right:
        case Attribute::Trailing:
            return r.maxX();
        case Attribute::Top:
            return r.minY();
        case Attribute::Bottom:
            return r.maxY();
        case Attribute::Width:
            return r.width();
        case Attribute::Height:
            return r.height();
        case Attribute::CenterX:
            return r.midX();
        case Attribute::CenterY:
            return r.midY();
    }
    return 0;
}

// What the rule asks the attribute to be, in the superview's bounds coordinates.
double target(const LayoutConstraint& c, const View& superview) {
    const gfx::Rect box = superview.bounds();
    if (auto item = c.item()) {
        // The superview is read by its bounds, not its frame, so a rule against it is in its own
        // coordinates; any other item by its frame.
        const gfx::Rect r = item.get() == &superview ? box : item->frame();
        // For example a width at 0.5 of a 320-wide item plus 10 gives 170.
        return c.multiplier() * valueOf(r, c.itemAttribute()) + c.constant();
    }
    switch (c.attribute()) {
        case Attribute::Width:
        case Attribute::Height:
            // With no item a width or height is the constant itself.
            return c.constant();
        case Attribute::Left:
        case Attribute::Leading:
        case Attribute::Top:
            return valueOf(box, c.attribute()) + c.constant();
        case Attribute::Right:
        case Attribute::Trailing:
        case Attribute::Bottom:
            // Trailing edges count the constant inwards: a trailing constant of 20 in a 320-wide
            // superview gives 300.
            return valueOf(box, c.attribute()) - c.constant();
        case Attribute::CenterX:
        case Attribute::CenterY:
            return valueOf(box, c.attribute()) + c.constant();
    }
    return 0;
}

// One axis: a size first, then where it goes; two edges make the size.
void solveAxis(const View& child, const View& superview, bool horizontal, double& origin, double& length) {
    std::optional<double> size, lead, trail, centre;
    for (const auto& c : child.constraints()) {
        // Later constraints on the same attribute overwrite earlier ones.
        if (!c->isActive() || isHorizontal(c->attribute()) != horizontal) continue;
        const double v = target(*c, superview);
        switch (c->attribute()) {
            case Attribute::Width:
            case Attribute::Height:
                size = v;
                break;
            case Attribute::Left:
            case Attribute::Leading:
            case Attribute::Top:
                lead = v;
                break;
            case Attribute::Right:
            case Attribute::Trailing:
            case Attribute::Bottom:
                trail = v;
                break;
            case Attribute::CenterX:
            case Attribute::CenterY:
                centre = v;
                break;
        }
    }
    if (size) length = std::max(0.0, *size);
    // An explicit size wins over the two edges: leading 20 and trailing 300 with no width give a
    // length of 280.
    if (lead && trail && !size) length = std::max(0.0, *trail - *lead);
    if (lead) {
        origin = *lead;
    } else if (trail) {
        // Only a trailing edge: a width of 100 ending at 300 starts at 200. With no edge or centre
        // the origin stays the frame's.
        origin = *trail - length;
    } else if (centre) {
        origin = *centre - length / 2;
    }
}

}  // namespace

void LayoutConstraint::setConstant(double constant) {
    if (constant_ == constant) return;
    constant_ = constant;
    askForLayout();
}

void LayoutConstraint::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    askForLayout();
}

void LayoutConstraint::askForLayout() {
    if (auto v = view_.lock()) {
        v->setNeedsLayout();
        if (auto* parent = v->superview()) parent->setNeedsLayout();
    }
}

void LayoutConstraint::applyToSubviews(View& superview) {
    // Siblings are placed in order, so a rule may lean on a sibling placed before it.
    const auto children = superview.subviews();
    for (const auto& child : children) {
        // Unconstrained subviews keep the frames they were given.
        if (child->constraints().empty()) continue;
        const gfx::Rect f = child->frame();
        double x = f.minX(), y = f.minY(), w = f.width(), h = f.height();
        solveAxis(*child, superview, true, x, w);
        solveAxis(*child, superview, false, y, h);
        const gfx::Rect next{x, y, w, h};
        if (next != f) child->setFrame(next);
    }
}

}  // namespace ui
