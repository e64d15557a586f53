#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

// Every callback is optional; the defaults do nothing.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // On every change of the content offset, whatever moved it.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    // On every change of the content size (new rows, zoom); told to the extra observers only.
    virtual void scrollViewDidChangeContentSize(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    // Only after a release that went on moving (a fling, a bounce back, a page settling).
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // After an animated setContentOffset in code.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}

    virtual View* viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {}
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {}
};

// A view whose bounds origin is the content offset. Headless: drags and flings are driven through
// beginDragging / dragBy / endDragging (or the shorthands below), and every motion runs on the main
// loop's clock at 60 steps a second, so a test moves it with runFor.
class ScrollView : public View {
  public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    // How long an animated offset change, a page settling or a bounce back takes.
    static constexpr base::TimeInterval kScrollAnimationDuration = 0.3;
    // How far one wheel notch moves a view that does not page.
    static constexpr double kWheelStep = 40;
    // How much one notch of the wheel with Ctrl, or a zoom key, zooms a view that zooms with a pinch.
    static constexpr double kZoomStep = 1.25;
    // Wheel events closer together than this are one burst: a paging view turns one page for it.
    static constexpr base::TimeInterval kWheelBurstGap = 0.2;

    static std::shared_ptr<ScrollView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<ScrollView>(frame);
    }
    explicit ScrollView(const gfx::Rect& frame = {});
    ~ScrollView() override;

    ScrollViewDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Listeners besides the delegate (controls attached to the view): they hear every scroll and the
    // start and end of every drag, after the delegate. Held weakly.
    void addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer);

    // --- Content
    gfx::Point contentOffset() const { return bounds().origin; }
    // Not clamped, as on the platform: code may place the content anywhere.
    void setContentOffset(const gfx::Point& offset);
    void setContentOffset(const gfx::Point& offset, bool animated);
    const gfx::Size& contentSize() const { return contentSize_; }
    void setContentSize(const gfx::Size& size);
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& inset) { contentInset_ = inset; }
    const gfx::EdgeInsets& scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(const gfx::EdgeInsets& inset) { scrollIndicatorInsets_ = inset; }
    // The offsets a drag settles between.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    // Whether a drag moves the content sideways / up and down (it is larger than the view, or bounces).
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // --- Behaviour
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLockEnabled_ = enabled; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

    // --- State
    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return motion_ == Motion::Decelerating; }
    // Decelerating, settling on a page or moving to an offset set with animation.
    bool isMoving() const { return motion_ != Motion::None; }
    bool isZooming() const { return zooming_; }

    // --- Zoom
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    double zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum; the zoomed view is scaled about its origin and the content
    // size follows it.
    void setZoomScale(double scale, bool animated = false);

    // Touches on the view drive the drag through this recogniser.
    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // --- Driving (tests and the host's pointer)
    void beginDragging();
    // Finger movement since beginDragging; the content moves the opposite way, one point per point,
    // past the edges only where the view bounces.
    void dragBy(const gfx::Point& translation);
    // Velocity of the content offset in points per second at release (positive: offset grows).
    void endDragging(const gfx::Point& velocity = {});
    // A whole drag: down, move, release.
    void drag(const gfx::Point& translation, const gfx::Point& releaseVelocity = {});
    // Pulls the content down until the offset is `points` past the top edge, then releases.
    void pullBeyondTop(double points);
    // Swipes a paging view to a neighbouring or farther page and releases with a flick towards it.
    void flingToPage(int page, bool horizontal = true);
    // A pinch to `scale`, released; a scale past the limits springs back when zoom bounces. With the
    // fingers' middle `about` (a point of this view), the content under it stays under it, as far as the
    // content can move.
    void pinchZoom(double scale, std::optional<gfx::Point> about = std::nullopt);
    // Whether a pinch zooms the view: its delegate names a view to zoom and the limits leave room.
    bool zoomsWithPinch();
    // The status-bar tap: the one visible scroll view under root that scrolls to top moves there.
    // Nothing happens when there is none or more than one.
    static bool statusBarTapped(View& root);
    // Scrolls to the top edge (status-bar tap) with the delegate's consent.
    bool scrollToTop();

    // The desktop's wheel, in notches (x: towards the right; y: away from the person). A view that moves
    // only sideways takes the vertical wheel sideways: turned towards the person, it shows what lies to
    // the right. A paging view turns one page for a burst of wheel events. False when the view cannot
    // move along the wheel at all, so that an outer view may.
    bool scrollWithWheel(const gfx::Point& notches);
    // One page forwards (+1) or back (-1), animated and told to the delegate as a paging drag that ends
    // there; from the page a settling view is heading to. False when the view does not page that way or
    // no page is there.
    bool turnPage(int direction, bool horizontal);

    // Hooks for every recogniser that asks a scroll view whether it may begin: each gets the answer so
    // far (first the platform's own) and gives the next (lets an app leave a strip of the view to an
    // outer gesture).
    using GestureShouldBeginHooks = base::HookList<bool(ScrollView&, GestureRecognizer&, bool answerSoFar)>;
    static GestureShouldBeginHooks& gestureShouldBeginHooks();
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    // For subclasses that follow the offset (tables and collections place their rows here).
    virtual void contentOffsetDidChange() {}

  private:
    enum class Motion { None, Animating, Decelerating };
    struct Path {
        gfx::Point from;
        gfx::Point to;
        base::TimeInterval start = 0;
        base::TimeInterval duration = 0;
        // Deceleration follows the platform's exponential decay instead of an ease-out.
        bool exponential = false;
        gfx::Point velocity;
    };

    gfx::Point clampedOffset(const gfx::Point& offset) const;
    void moveTo(const gfx::Point& offset);
    void startMotion(Motion motion, Path path);
    void stopMotion();
    void step();
    void finishMotion();
    gfx::Point pathPosition(base::TimeInterval t) const;
    void handlePan();
    // After a release (or a page turn): the delegate and observers hear the drag end, then the view
    // moves along the path, if any.
    void settle(const std::optional<Path>& path);
    void notifyObservers(const std::function<void(ScrollViewDelegate&)>& call);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollViewDelegate>> observers_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets scrollIndicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLockEnabled_ = false;
    double decelerationRate_ = kDecelerationRateNormal;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool scrollsToTop_ = true;

    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
    bool zooming_ = false;

    bool dragging_ = false;
    gfx::Point dragStartOffset_;
    enum class Lock { None, Horizontal, Vertical } lock_ = Lock::None;

    Motion motion_ = Motion::None;
    Path path_;
    bool scrollingToTop_ = false;
    base::RunLoop::TaskId tick_ = 0;

    struct WheelBurst {
        base::TimeInterval last = -1e9;
        // Notches along the paging direction since the burst began.
        double travel = 0;
        bool turned = false;
    } wheelBurst_;
};

}  // namespace ui
