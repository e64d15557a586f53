/*
 * Implements the view tree. Geometry is stored as a center, a bounds and a transform, and the
 * frame is worked out from them. A change of bounds size autoresizes the children. Subviews are
 * added and removed with superview and window callbacks around each move. Layout runs top-down,
 * and points convert through the root's coordinates. Hit testing runs frontmost first, and the
 * view also handles the first responder and owns its gesture recognizers. Geometry setters pass
 * the old value to recordChange before they assign. Loops that call into children iterate a copy
 * of subviews_, because those calls may change the list.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Window.h"

namespace ui {
// The frame becomes a center and a bounds of zero origin: frame {10, 20, 100, 50} gives center
// {60, 45} and bounds {0, 0, 100, 50}.
View::View(const gfx::Rect& frame)
    : center_{frame.midX(), frame.midY()}, bounds_{0, 0, frame.width(), frame.height()} {}

// Children and recognizers that outlive the view lose their pointer back to it.
View::~View() {
    for (auto& child : subviews_) child->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->view_ = nullptr;
}

// --- Geometry

gfx::Rect View::frame() const {
    // The bounds size, centred on zero, is transformed with its translation zeroed, so only the
    // center places the frame.
    gfx::Rect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width,
                    bounds_.size.height};
    if (transform_.isIdentity()) return local.offset(center_.x, center_.y);
    gfx::AffineTransform t = transform_;
    t.tx = 0;
    t.ty = 0;
    return t.apply(local).offset(center_.x, center_.y);
}

void View::setFrame(const gfx::Rect& frame) {
    // Only the size is taken from the frame; the bounds keep their origin.
    gfx::Rect f = frame.standardized();
    setCenter({f.midX(), f.midY()});
    setBounds({bounds_.origin, f.size});
}

void View::setBounds(const gfx::Rect& bounds) {
    recordChange(AnimatedProperty::Bounds, bounds_);
    gfx::Size oldSize = bounds_.size;
    bounds_ = bounds;
    // Only a change of size triggers layout and autoresizing; moving the origin does neither.
    if (oldSize != bounds.size) boundsSizeDidChange(oldSize);
}

void View::boundsSizeDidChange(const gfx::Size& oldSize) {
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    auto children = subviews_;
    for (auto& child : children) child->resizeWithOldSuperviewSize(oldSize);
}

void View::setCenter(const gfx::Point& center) {
    recordChange(AnimatedProperty::Center, center_);
    center_ = center;
}

void View::setTransform(const gfx::AffineTransform& transform) {
    recordChange(AnimatedProperty::Transform, transform_);
    transform_ = transform;
}

void View::setAlpha(double alpha) {
    recordChange(AnimatedProperty::Alpha, alpha_);
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(std::optional<gfx::Color> color) {
    recordChange(AnimatedProperty::BackgroundColor, backgroundColor_);
    backgroundColor_ = std::move(color);
}

namespace {

// One axis of autoresizing: the flexible parts among (leading margin, length, trailing margin) share the
// change of the superview's length in proportion to their lengths, or equally when those are all zero.
void resizeAxis(double& origin, double& length, double oldSuper, double newSuper, bool flexLead,
                bool flexLength, bool flexTrail) {
    // For example, a superview growing from 300 to 400 with origin 50, length 200, and flexible
    // leading and trailing margins: the margins total 100, so the origin gains 50 and the length
    // stays 200. The trailing margin is never stored; it is whatever remains. If every flexible
    // part is 0, each flexible part gets delta divided by their count.
    double delta = newSuper - oldSuper;
    if (delta == 0 || !(flexLead || flexLength || flexTrail)) return;
    double lead = origin;
    double trail = oldSuper - origin - length;
    double total = (flexLead ? lead : 0) + (flexLength ? length : 0) + (flexTrail ? trail : 0);
    int count = int(flexLead) + int(flexLength) + int(flexTrail);
    auto share = [&](bool flexible, double part) {
        if (!flexible) return 0.0;
        return total != 0 ? delta * part / total : delta / count;
    };
    origin += share(flexLead, lead);
    length += share(flexLength, length);
}

}  // namespace

void View::resizeWithOldSuperviewSize(const gfx::Size& oldSize) {
    if (autoresizingMask_ == AutoresizingNone || !superview_) return;
    // The old size comes from the caller, and the new one is the superview's bounds as they are
    // now.
    const gfx::Size newSize = superview_->bounds_.size;
    gfx::Rect f = frame();
    double x = f.origin.x, y = f.origin.y, w = f.size.width, h = f.size.height;
    unsigned m = autoresizingMask_;
    resizeAxis(x, w, oldSize.width, newSize.width, m & AutoresizingFlexibleLeftMargin,
               m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin);
    resizeAxis(y, h, oldSize.height, newSize.height, m & AutoresizingFlexibleTopMargin,
               m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin);
    // Goes back through setFrame, so center and bounds are recorded as changes and a new size lays
    // the view out.
    setFrame({x, y, w, h});
}

// --- Tags

View* View::viewWithTag(int tag) {
    // Depth-first: the view itself is checked first, then its children in subview order, and the
    // first match wins.
    if (tag_ == tag) return this;
    for (auto& child : subviews_) {
        if (View* found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// --- Hierarchy

Window* View::window() const {
    // Null unless the root of the tree is a Window.
    const View* top = root();
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

const View* View::root() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return v;
}

// Visits the whole subtree parent-first, calling willMoveToWindow before the move or
// didMoveToWindow after it.
void View::notifyWindowChange(View* view, Window* newWindow, bool did) {
    if (did) {
        view->didMoveToWindow();
    } else {
        view->willMoveToWindow(newWindow);
    }
    auto children = view->subviews_;
    for (auto& child : children) notifyWindowChange(child.get(), newWindow, did);
}

void View::attachSubview(const std::shared_ptr<View>& view, size_t index) {
    // Null, the view itself, or one of this view's ancestors is refused, since any of them would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    auto keep = view;  // may be held only by its old superview
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts the moved view, so it drops by one past the old place: moving A of [A,
        // B, C] to index 3 erases it to get [B, C], then inserts at 2, giving [B, C, A].
        if (index > old) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        return;
    }
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    // The will-callbacks run while the view still hangs from its old parent, and the did-callbacks
    // run after it is linked here.
    if (oldWindow != newWindow) notifyWindowChange(view.get(), newWindow, false);
    if (view->superview_) view->superview_->detachSubview(view.get());
    // A view leaving its window forces any focused view below it to resign.
    if (oldWindow && oldWindow != newWindow) view->endEditing(true);
    // An index past the end appends.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    view->setNeedsLayout();
    setNeedsLayout();
    if (oldWindow != newWindow) notifyWindowChange(view.get(), newWindow, true);
    view->didMoveToSuperview();
    didAddSubview(view.get());
}

void View::detachSubview(View* child) {
    willRemoveSubview(child);
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == child; });
    // A child that is not in the list is left alone.
    if (it == subviews_.end()) return;
    child->superview_ = nullptr;
    subviews_.erase(it);
    setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) { attachSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { attachSubview(view, index); }

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    // A sibling that is not found puts the view on top.
    attachSubview(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    // A sibling that is not found puts the view at the back.
    attachSubview(view, it == subviews_.end() ? 0 : size_t(it - subviews_.begin()));
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // Held so that the erase cannot drop the last reference before the view goes back in.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

void View::exchangeSubviews(size_t index1, size_t index2) {
    // Out-of-range indices leave the order as it is.
    if (index1 >= subviews_.size() || index2 >= subviews_.size()) return;
    std::swap(subviews_[index1], subviews_[index2]);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto keep = sharedView();  // the superview may hold the last reference
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWindowChange(this, nullptr, false);
        endEditing(true);  // a focused field leaving the screen gives up the keyboard
    }
    parent->detachSubview(this);
    if (oldWindow) notifyWindowChange(this, nullptr, true);
    didMoveToSuperview();
}

bool View::isDescendantOfView(const View* view) const {
    // The walk starts at the view itself, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

// --- Layout

base::HookList<void(View&)>& View::didLayoutSubviewsHooks() {
    // One list shared by all views; it runs after each view's own layout and constraints.
    static base::HookList<void(View&)> hooks;
    return hooks;
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout raised during this layout
        // stays set for a later pass.
        needsLayout_ = false;
        layoutSubviews();
        LayoutConstraint::applyToSubviews(*this);
        didLayoutSubviewsHooks().run(*this);
    }
    auto children = subviews_;
    // Children lay out after their parent, so they see the parent's result.
    for (auto& child : children) child->layoutIfNeeded();
}

void View::sizeToFit() {
    // The current bounds size is offered; the frame keeps its origin.
    gfx::Size size = sizeThatFits(bounds_.size);
    gfx::Rect f = frame();
    setFrame({f.origin, size});
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    constraint->view_ = sharedView();
    constraints_.push_back(constraint);
    constraint->askForLayout();
}

void View::removeConstraint(const LayoutConstraint* constraint) {
    std::erase_if(constraints_, [&](auto& c) { return c.get() == constraint; });
    // The superview is asked to lay out again, since it applies this view's constraints
    // (LayoutConstraint::applyToSubviews).
    if (superview_) superview_->setNeedsLayout();
}

// --- Coordinates

gfx::Point View::toSuperview(const gfx::Point& p) const {
    // Measured from the bounds' middle, then transformed, then moved to center_: with bounds {0,
    // 0, 100, 50} and center {60, 45}, the point {0, 0} maps to {10, 20}.
    gfx::Point local{p.x - (bounds_.origin.x + bounds_.size.width / 2),
                     p.y - (bounds_.origin.y + bounds_.size.height / 2)};
    gfx::Point turned = transform_.apply(local);
    return {turned.x + center_.x, turned.y + center_.y};
}

gfx::Point View::fromSuperview(const gfx::Point& p) const {
    gfx::Point local = transform_.inverted().apply(gfx::Point{p.x - center_.x, p.y - center_.y});
    return {local.x + bounds_.origin.x + bounds_.size.width / 2,
            local.y + bounds_.origin.y + bounds_.size.height / 2};
}

gfx::Point View::toRoot(gfx::Point point) const {
    // Stops at the root without applying the root's geometry, so root coordinates are the root's
    // own.
    for (const View* v = this; v->superview_; v = v->superview_) point = v->toSuperview(point);
    return point;
}

gfx::Point View::fromRoot(gfx::Point point) const {
    std::vector<const View*> chain;
    // The chain is gathered from the bottom up and applied from the root down.
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromSuperview(point);
    return point;
}

// Views of different trees meet in their roots' coordinates, as windows meet on the screen.
gfx::Point View::convertPointToView(const gfx::Point& point, const View* view) const {
    // A null view stands for the root's coordinates.
    gfx::Point inRoot = toRoot(point);
    return view ? view->fromRoot(inRoot) : inRoot;
}

gfx::Point View::convertPointFromView(const gfx::Point& point, const View* view) const {
    gfx::Point inRoot = view ? view->toRoot(point) : point;
    return fromRoot(inRoot);
}

gfx::Rect View::convertRectToView(const gfx::Rect& rect, const View* view) const {
    // All four corners are converted because a transform can turn the rect; the result is their
    // bounding box.
    gfx::Rect r = rect.standardized();
    gfx::Point p[4] = {
        convertPointToView({r.minX(), r.minY()}, view), convertPointToView({r.maxX(), r.minY()}, view),
        convertPointToView({r.minX(), r.maxY()}, view), convertPointToView({r.maxX(), r.maxY()}, view)};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

gfx::Rect View::convertRectFromView(const gfx::Rect& rect, const View* view) const {
    gfx::Rect r = rect.standardized();
    gfx::Point p[4] = {
        convertPointFromView({r.minX(), r.minY()}, view), convertPointFromView({r.maxX(), r.minY()}, view),
        convertPointFromView({r.minX(), r.maxY()}, view), convertPointFromView({r.maxX(), r.maxY()}, view)};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool View::pointInside(const gfx::Point& point) const { return bounds_.contains(point); }

View* View::hitTest(const gfx::Point& point) {
    // Hidden views, views that take no interaction and views with alpha below 0.01 hide their
    // whole subtree from hits.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    // The bounds are checked before the children, so a part of a subview outside its parent cannot
    // be hit.
    if (!pointInside(point)) return nullptr;
    auto children = subviews_;
    // Last child first, since later subviews lie on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (View* hit = (*it)->hitTest((*it)->fromSuperview(point))) return hit;
    }
    return this;
}

// --- Responder

Responder* View::nextResponder() const {
    // A live view controller comes before the superview in the responder chain.
    if (auto controller = viewController_.lock()) return controller.get();
    return superview_;
}

bool View::becomeFirstResponder() {
    if (!window()) return false;  // only views on screen take the focus
    return Responder::becomeFirstResponder();
}

bool View::endEditing(bool force) {
    auto first = Responder::firstResponder();
    auto* firstView = dynamic_cast<View*>(first.get());
    // Nothing to do when no view in this subtree has the focus.
    if (!firstView || !firstView->isDescendantOfView(this)) return true;
    if (firstView->resignFirstResponder()) return true;
    if (!force) return false;
    // Forcing skips the view's own resignFirstResponder, and with it the delegate's veto, and uses
    // the Responder base.
    return firstView->Responder::resignFirstResponder();
}

// --- Gestures

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || recognizer->view_ == this) return;
    // A recognizer belongs to one view at a time, so it leaves its old view first.
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    // Held so that reset runs on a live recognizer after the list lets it go.
    auto keep = *it;
    recognizers_.erase(it);
    keep->view_ = nullptr;
    keep->reset();
}

}  // namespace ui
