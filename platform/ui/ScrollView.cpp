/*
 * Moves the content by changing the view's bounds origin (the content offset), and every change
 * goes through moveTo, which tells the subclass hook, the delegate and the observers in that
 * order. Touches reach handlePan from the pan recogniser and become beginDragging, dragBy and
 * endDragging. A release picks at most one path: a page settle, a bounce back inside the edges, or
 * an exponential fling. settle reports the release and hands the path to startMotion, whose step
 * ticks on the main run loop until finishMotion lands on path_.to. motion_, path_ and tick_ are
 * shared by drags, wheel, page turns, zoom and scroll-to-top, and stopMotion clears them before
 * any new move.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <vector>

namespace ui {

namespace {

// One motion step per sixtieth of a second; startMotion and step wait the shorter of this and the
// time left, so a short path still ends on time.
constexpr base::TimeInterval kStep = 1.0 / 60;
// Below this speed (points per second) a released view stops at once, and a decelerating one rests.
constexpr double kRestSpeed = 1;
// A release inside the edges whose combined speed (hypot of both axes) is below this leaves the
// view where it is.
constexpr double kFlingSpeed = 50;
// A flick faster than this turns the page even when the drag covered less than half of it.
constexpr double kPageFlickSpeed = 100;
// Wheel travel in a burst that turns a page: a whole notch, or most of one from a fine-grained wheel.
constexpr double kWheelPageNotches = 0.5;

// When hi is below lo this returns lo; maximumContentOffset keeps hi at or above lo.
double clamp(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame), pan_(PanGestureRecognizer::make()) {
    // The view owns pan_, and the target captures this, so the recogniser must not outlive the
    // view.
    pan_->addTarget(this, [this](GestureRecognizer&) { handlePan(); });
    addGestureRecognizer(pan_);
}

void ScrollView::handlePan() {
    switch (pan_->state()) {
        case GestureState::Began:
            beginDragging();
            break;
        case GestureState::Changed:
            // The translation is cumulative since the pan began, which is what dragBy expects.
            dragBy(pan_->translationInView(this));
            break;
        case GestureState::Ended: {
            // The finger's velocity moves the content the opposite way.
            gfx::Point v = pan_->velocityInView(this);
            endDragging({-v.x, -v.y});
            break;
        }
        default:
            // Any other state, such as a cancel, releases with zero velocity: no fling, but a
            // bounce back or a page settle can still follow.
            endDragging();
            break;
    }
}

ScrollView::~ScrollView() {
    // A pending tick captures this; cancelling it keeps step from running on a destroyed view.
    if (tick_) base::RunLoop::main().cancel(tick_);
}

// --- Content

void ScrollView::setContentOffset(const gfx::Point& offset) {
    // Stopping first keeps a running animation's next step from moving the content back.
    stopMotion();
    moveTo(offset);
}

void ScrollView::setContentOffset(const gfx::Point& offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    // No path when already there, so no end-of-animation callback fires.
    if (offset == contentOffset()) return;
    startMotion(Motion::Animating,
                Path{contentOffset(), offset, base::uptime(), kScrollAnimationDuration, false, {}});
}

// For example, a top inset of 64 lets the offset go to y = -64.
gfx::Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Point lo = minimumContentOffset();
    // Content 1000 high, bottom inset 20, view 500 high gives a maximum y of 520; content shorter
    // than the view pins the maximum to the minimum.
    return {std::max(lo.x, contentSize_.width + contentInset_.right - bounds().size.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - bounds().size.height)};
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

gfx::Point ScrollView::clampedOffset(const gfx::Point& offset) const {
    gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {clamp(offset.x, lo.x, hi.x), clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::moveTo(const gfx::Point& offset) {
    // An unchanged offset notifies no one.
    if (offset == contentOffset()) return;
    setBounds({offset, bounds().size});
    contentOffsetDidChange();
    if (auto* d = delegate()) d->scrollViewDidScroll(*this);
    notifyObservers([this](ScrollViewDelegate& o) { o.scrollViewDidScroll(*this); });
}

void ScrollView::setContentSize(const gfx::Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    notifyObservers([this](ScrollViewDelegate& o) { o.scrollViewDidChangeContentSize(*this); });
}

void ScrollView::addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer) {
    observers_.push_back(std::move(observer));
}

void ScrollView::notifyObservers(const std::function<void(ScrollViewDelegate&)>& call) {
    // Observers are held weakly; dead ones are dropped, and the loop walks a copy so an observer
    // added during a call cannot disturb it.
    std::erase_if(observers_, [](const auto& o) { return o.expired(); });
    for (const auto& weak : std::vector(observers_)) {
        if (auto observer = weak.lock()) call(*observer);
    }
}

// --- Motion on the loop's clock

void ScrollView::startMotion(Motion motion, Path path) {
    // There is at most one pending tick at a time.
    stopMotion();
    motion_ = motion;
    path_ = path;
    tick_ = base::RunLoop::main().postAfter(std::min(kStep, path_.duration), [this] { step(); });
}

void ScrollView::stopMotion() {
    if (tick_) base::RunLoop::main().cancel(tick_);
    tick_ = 0;
    motion_ = Motion::None;
    // scrollToTop sets this flag after startMotion, because startMotion passes through here.
    scrollingToTop_ = false;
}

void ScrollView::step() {
    tick_ = 0;
    // Time comes from uptime, not from a count of ticks, so a late tick still lands the content
    // where it should be at that moment.
    base::TimeInterval t = base::uptime() - path_.start;
    base::TimeInterval left = path_.duration - t;
    if (left <= 1e-6) {
        finishMotion();
        return;
    }
    // The delegate may free this view (its screen closed) or stop or replace the motion.
    std::weak_ptr<Responder> alive = weak_from_this();
    // weak_from_this is empty when no shared_ptr owns the view; only then can expiry not be
    // trusted as a sign of destruction.
    bool shared = !alive.expired();
    moveTo(pathPosition(t));
    // Stops when the view was freed, the motion was stopped, or a callback started a new motion
    // that already posted its own tick.
    if ((shared && alive.expired()) || motion_ == Motion::None || tick_) return;
    tick_ = base::RunLoop::main().postAfter(std::min(kStep, left), [this] { step(); });
}

gfx::Point ScrollView::pathPosition(base::TimeInterval t) const {
    if (path_.exponential) {
        // k = 1000·ln(rate) is negative, and the distance travelled is the integral of v·e^{kt}.
        // At rate 0.998, k ≈ -2.002, so f tends to about 0.4995 and a 1000 pt/s fling travels
        // about 500 points.
        double k = 1000 * std::log(decelerationRate_);
        double f = (std::exp(k * t) - 1) / k;
        return {path_.from.x + path_.velocity.x * f, path_.from.y + path_.velocity.y * f};
    }
    double p = curveProgress(AnimationCurve::EaseOut, t / path_.duration);
    return {path_.from.x + (path_.to.x - path_.from.x) * p, path_.from.y + (path_.to.y - path_.from.y) * p};
}

void ScrollView::finishMotion() {
    // The motion kind and flag are captured and cleared before moveTo, so scroll callbacks see
    // isMoving false. Exactly one of the three end callbacks follows.
    Motion motion = motion_;
    bool toTop = scrollingToTop_;
    motion_ = Motion::None;
    scrollingToTop_ = false;
    std::weak_ptr<Responder> alive = weak_from_this();
    bool shared = !alive.expired();
    moveTo(path_.to);
    if (shared && alive.expired()) return;
    auto* d = delegate();
    if (!d) return;
    if (motion == Motion::Decelerating) {
        d->scrollViewDidEndDecelerating(*this);
    } else if (toTop) {
        d->scrollViewDidScrollToTop(*this);
    } else {
        d->scrollViewDidEndScrollingAnimation(*this);
    }
}

// --- Dragging

void ScrollView::beginDragging() {
    // When this returns early, dragging_ stays false and dragBy and endDragging do nothing.
    if (!scrollEnabled_ || dragging_) return;
    // A finger on a moving view stops it where it is.
    stopMotion();
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    lock_ = Lock::None;
    if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
    notifyObservers([this](ScrollViewDelegate& o) { o.scrollViewWillBeginDragging(*this); });
}

void ScrollView::dragBy(const gfx::Point& translation) {
    if (!dragging_) return;
    gfx::Point t = translation;
    if (directionalLockEnabled_ && lock_ == Lock::None && (t.x != 0 || t.y != 0)) {
        // The first nonzero translation fixes the lock for the whole drag, and ties go horizontal:
        // (3, -5) locks vertical.
        lock_ = std::abs(t.x) >= std::abs(t.y) ? Lock::Horizontal : Lock::Vertical;
    }
    if (!scrollsHorizontally() || lock_ == Lock::Vertical) t.x = 0;
    if (!scrollsVertically() || lock_ == Lock::Horizontal) t.y = 0;
    // The finger moving down 30 (t.y = 30) lowers the offset by 30, so the content follows the
    // finger.
    gfx::Point offset{dragStartOffset_.x - t.x, dragStartOffset_.y - t.y};
    // With bouncing the content may be pulled past the edges, and endDragging brings it back.
    if (!bounces_) offset = clampedOffset(offset);
    moveTo(offset);
}

void ScrollView::endDragging(const gfx::Point& releaseVelocity) {
    if (!dragging_) return;
    dragging_ = false;
    gfx::Point v = releaseVelocity;
    if (!scrollsHorizontally() || lock_ == Lock::Vertical) v.x = 0;
    if (!scrollsVertically() || lock_ == Lock::Horizontal) v.y = 0;

    gfx::Point offset = contentOffset();
    std::optional<Path> path;
    if (pagingEnabled_) {
        // Page 320, offset 500, so p = 1.5625: a velocity of 150 gives floor + 1 = 2 (640), -150
        // gives ceil - 1 = 1 (320), and 0 rounds to 2 (640). The result is clamped to the edges; a
        // zero page leaves the position alone.
        auto settle = [&](double pos, double page, double velocity, double lo, double hi) {
            if (page <= 0) return pos;
            double p = pos / page;
            double index = velocity > kPageFlickSpeed    ? std::floor(p) + 1
                           : velocity < -kPageFlickSpeed ? std::ceil(p) - 1
                                                         : std::round(p);
            return clamp(index * page, lo, hi);
        };
        gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
        gfx::Point target{settle(offset.x, bounds().size.width, v.x, lo.x, hi.x),
                          settle(offset.y, bounds().size.height, v.y, lo.y, hi.y)};
        if (target != offset) path = Path{offset, target, base::uptime(), kScrollAnimationDuration, false, {}};
    } else if (gfx::Point inside = clampedOffset(offset); inside != offset) {
        path = Path{offset, inside, base::uptime(), kScrollAnimationDuration, false, {}};
    } else if (double speed = std::hypot(v.x, v.y); speed >= kFlingSpeed) {
        // Exponential decay of the speed by the deceleration rate each millisecond, cut short where
        // the content reaches an edge.
        double k = 1000 * std::log(decelerationRate_);
        // Solves speed·e^{kT} = kRestSpeed for T: speed 1000 at rate 0.998 gives ln(0.001)/-2.002
        // ≈ 3.45 s.
        base::TimeInterval duration = std::log(kRestSpeed / speed) / k;
        // When the undamped end passes an edge, solves from + v(e^{kt} - 1)/k = bound for t. The
        // earlier axis wins, so both axes stop when either one reaches its edge.
        auto hitTime = [&](double from, double velocity, double lo, double hi) {
            if (velocity == 0) return duration;
            double end = from + velocity * (std::exp(k * duration) - 1) / k;
            double bound = end > hi ? hi : end < lo ? lo : NAN;
            if (std::isnan(bound)) return duration;
            return std::log(1 + k * (bound - from) / velocity) / k;
        };
        gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
        duration = std::min(hitTime(offset.x, v.x, lo.x, hi.x), hitTime(offset.y, v.y, lo.y, hi.y));
        double f = (std::exp(k * duration) - 1) / k;
        // Clamped so that rounding cannot leave the end past an edge.
        gfx::Point end = clampedOffset({offset.x + v.x * f, offset.y + v.y * f});
        // The exponential path moves from `from` by its velocity; only finishMotion jumps to `to`.
        path = Path{offset, end, base::uptime(), duration, true, v};
    }

    settle(path);
}

void ScrollView::settle(const std::optional<Path>& path) {
    // Every release path, bounce back and page settle included, runs as Decelerating, so
    // finishMotion reports scrollViewDidEndDecelerating. Only the delegate hears
    // willBeginDecelerating.
    bool willDecelerate = path.has_value();
    if (auto* d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    notifyObservers([&](ScrollViewDelegate& o) { o.scrollViewDidEndDragging(*this, willDecelerate); });
    if (!willDecelerate) return;
    if (auto* d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    startMotion(Motion::Decelerating, *path);
}

void ScrollView::drag(const gfx::Point& translation, const gfx::Point& releaseVelocity) {
    beginDragging();
    dragBy(translation);
    endDragging(releaseVelocity);
}

void ScrollView::pullBeyondTop(double points) {
    double target = minimumContentOffset().y - points;
    // Offset 0, minimum -64, 50 points: the target is -114, so the drag pulls down 114. It
    // releases at zero velocity, so a bouncing view eases back.
    drag({0, contentOffset().y - target});
}

void ScrollView::flingToPage(int page, bool horizontal) {
    double size = horizontal ? bounds().size.width : bounds().size.height;
    double current = horizontal ? contentOffset().x : contentOffset().y;
    double target = page * size;
    double direction = target > current ? 1 : target < current ? -1 : 0;
    // Stop short of the page by a third and let the flick carry it there.
    double travel = direction == 0 ? 0 : target - direction * size / 3 - current;
    // Four times the flick threshold, so settle always moves past the nearest page that way;
    // direction 0 gives no speed and settle rounds instead.
    double speed = direction * kPageFlickSpeed * 4;
    if (horizontal) {
        drag({-travel, 0}, {speed, 0});
    } else {
        drag({0, -travel}, {0, speed});
    }
}

// --- The desktop's wheel

bool ScrollView::scrollWithWheel(const gfx::Point& notches) {
    if (!scrollEnabled_) return false;
    const bool sideways = scrollsHorizontally(), upAndDown = scrollsVertically();
    // How far the offset grows along each axis, in notches.
    gfx::Point along{sideways ? notches.x : 0, upAndDown ? -notches.y : 0};
    // With notches.y = -1 (turned towards the person), along.x becomes +1 and the view moves
    // right.
    if (sideways && !upAndDown) along.x -= notches.y;
    if (along.x == 0 && along.y == 0) return false;

    if (pagingEnabled_) {
        const base::TimeInterval now = base::uptime();
        // After a gap longer than kWheelBurstGap a new burst starts, and each burst turns at most
        // one page.
        if (now - wheelBurst_.last > kWheelBurstGap) wheelBurst_ = {};
        wheelBurst_.last = now;
        const bool horizontal = std::abs(along.x) >= std::abs(along.y);
        wheelBurst_.travel += horizontal ? along.x : along.y;
        // A fine wheel sending 0.2 notches per event turns the page on the third event (0.6). The
        // view returns true for the rest of the burst too, so an outer view does not take it.
        if (!wheelBurst_.turned && std::abs(wheelBurst_.travel) >= kWheelPageNotches) {
            wheelBurst_.turned = true;
            turnPage(wheelBurst_.travel > 0 ? 1 : -1, horizontal);
        }
        return true;
    }
    const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    gfx::Point offset = contentOffset();
    // 40 points per notch, clamped inside the edges; setContentOffset stops any motion and moves
    // at once.
    if (along.x != 0) offset.x = clamp(offset.x + along.x * kWheelStep, lo.x, hi.x);
    if (along.y != 0) offset.y = clamp(offset.y + along.y * kWheelStep, lo.y, hi.y);
    setContentOffset(offset);
    return true;
}

bool ScrollView::turnPage(int direction, bool horizontal) {
    if (!scrollEnabled_ || !pagingEnabled_ || dragging_ || direction == 0) return false;
    if (!(horizontal ? scrollsHorizontally() : scrollsVertically())) return false;
    const double page = horizontal ? bounds().size.width : bounds().size.height;
    if (page <= 0) return false;
    // Quick turns count from the page the view is settling on, so each lands on a boundary.
    gfx::Point to = isMoving() ? path_.to : contentOffset();
    double& along = horizontal ? to.x : to.y;
    const double from = along;
    const double lo = horizontal ? minimumContentOffset().x : minimumContentOffset().y;
    const double hi = horizontal ? maximumContentOffset().x : maximumContentOffset().y;
    // Between two pages, the next one each way; a hair off a boundary counts as on it.
    const double at = from / page;
    // Page 320: from 640 forwards gives floor(2.01) + 1 = 3 (960); from 500 (1.5625) forwards
    // gives 640 and back gives 320.
    const double index = direction > 0 ? std::floor(at + 0.01) + 1 : std::ceil(at - 0.01) - 1;
    along = clamp(index * page, lo, hi);
    // A move of less than half a point means the edge left no page that way.
    if (std::abs(along - from) < 0.5) return false;
    beginDragging();
    // beginDragging stops motion and makes the delegate and observers hear a drag begin; clearing
    // the flag then lets settle report its end and run the page settle.
    dragging_ = false;
    settle(Path{contentOffset(), to, base::uptime(), kScrollAnimationDuration, false, {}});
    return true;
}

// --- Zoom

void ScrollView::setZoomScale(double scale, bool animated) {
    auto* d = delegate();
    View* view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view) return;
    double s = clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    gfx::Size size = view->bounds().size;
    view->setTransform(gfx::AffineTransform::scale(s, s));
    view->setCenter({size.width * s / 2, size.height * s / 2});
    // A 400×300 view at scale 2 gets content 800×600 and center (400, 300).
    setContentSize({size.width * s, size.height * s});
    zoomScale_ = s;
    d->scrollViewDidZoom(*this);
}

void ScrollView::pinchZoom(double scale, std::optional<gfx::Point> about) {
    auto* d = delegate();
    View* view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view || !scrollEnabled_) return;
    stopMotion();
    // zooming_ is true across willBeginZooming, scrollViewDidZoom and the anchoring move, so
    // scroll callbacks can test isZooming.
    zooming_ = true;
    d->scrollViewWillBeginZooming(*this, view);
    const double before = zoomScale_;
    const gfx::Point offset = contentOffset();
    setZoomScale(scale);
    // The zoomed view grows from its origin: the content point under the fingers moves by the ratio.
    if (about && before > 0) {
        // With offset (0,0), scale 1 going to 2 and about (100,50), the new offset is (100,50),
        // which keeps the content point (200,100) under the fingers at view point (100,50).
        const double grown = zoomScale_ / before - 1;
        moveTo({offset.x + about->x * grown, offset.y + about->y * grown});
    }
    zooming_ = false;
    // The delegate is fetched again because it is held weakly and may have gone during the calls
    // above.
    if (auto* after = delegate()) after->scrollViewDidEndZooming(*this, view, zoomScale_);
    // Released, the content comes back within its edges, under the insets the delegate left.
    moveTo(clampedOffset(contentOffset()));
}

bool ScrollView::zoomsWithPinch() {
    auto* d = delegate();
    return scrollEnabled_ && d && d->viewForZoomingInScrollView(*this) &&
           maximumZoomScale_ > minimumZoomScale_;
}

// --- Scroll to top

bool ScrollView::scrollToTop() {
    if (auto* d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    gfx::Point target{contentOffset().x, minimumContentOffset().y};
    stopMotion();
    // Already at the top: the delegate hears scrollViewDidScrollToTop at once, with no animation.
    if (target == contentOffset()) {
        moveTo(target);
        if (auto* d = delegate()) d->scrollViewDidScrollToTop(*this);
        return true;
    }
    startMotion(Motion::Animating,
                Path{contentOffset(), target, base::uptime(), kScrollAnimationDuration, false, {}});
    // Set after startMotion, because startMotion clears it through stopMotion.
    scrollingToTop_ = true;
    return true;
}

bool ScrollView::statusBarTapped(View& root) {
    std::vector<ScrollView*> found;
    std::function<void(View&)> walk = [&](View& v) {
        // A hidden or nearly transparent view hides its whole subtree from the search.
        if (v.isHidden() || v.alpha() < 0.01) return;
        if (auto* s = dynamic_cast<ScrollView*>(&v); s && s->scrollsToTop()) found.push_back(s);
        for (auto& child : v.subviews()) walk(*child);
    };
    walk(root);
    // Exactly one candidate is required, so none or several do nothing.
    if (found.size() != 1) return false;
    return found.front()->scrollToTop();
}

// --- Gesture veto

ScrollView::GestureShouldBeginHooks& ScrollView::gestureShouldBeginHooks() {
    // One list for all scroll views, created on first use.
    static GestureShouldBeginHooks hooks;
    return hooks;
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    bool answer = View::gestureRecognizerShouldBegin(recognizer);
    // Only for this view's own pan, and only when the base class allowed it. A vertical-only list
    // shown a drag of (10, 3) refuses; a tie between the axes counts as up and down.
    if (&recognizer == pan_.get() && answer) {
        // A drag across the only direction this view scrolls in is left to an outer scroll view (a
        // vertical list inside horizontal pages).
        gfx::Point t = pan_->translationInView(this);
        bool across = std::abs(t.x) > std::abs(t.y);
        answer = across ? scrollsHorizontally() : scrollsVertically();
    }
    // Hooks run in order, each receiving the answer so far, and the last answer is the one
    // returned.
    for (const auto& hook : gestureShouldBeginHooks().hooks()) answer = hook(*this, recognizer, answer);
    return answer;
}

}  // namespace ui
