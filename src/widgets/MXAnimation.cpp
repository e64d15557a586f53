/*
 * Each animatedView overload works out origins from the view's size and its superview's bounds.
 * The in-overload first sets the view at a start origin, then springs it to the end. The
 * out-overload springs it from where it stands. A type with no travel becomes an alpha fade
 * instead. The closures hold a shared pointer to the view, so the view lives until the animation
 * ends. The completion runs when the platform animation ends, whether it finished or not.
 */
#include "widgets/MXAnimation.h"

#include <optional>

#include "platform/ui/View.h"

namespace tvk {

namespace {

struct Travel {
    gfx::Point start;
    gfx::Point end;
};

// Without a superview the outer size is zero, so a centred end has a negative x of -w/2.
gfx::Size superviewSize(const ui::View& view) {
    return view.superview() ? view.superview()->bounds().size : gfx::Size{};
}

// The start lies just outside one edge, off by the view's own size. The end is centred on the
// cross axis of that edge, at the top, centre or bottom. For a 315×205 view in 375×667,
// FromTopToCenter runs from (30, -205) to (30, 231).
std::optional<Travel> inTravel(MXAnimationInType type, const gfx::Size& outer, const gfx::Size& size) {
    const double W = outer.width, H = outer.height, w = size.width, h = size.height;
    const double midX = (W - w) / 2, midY = (H - h) / 2, bottom = H - h;
    switch (type) {
        case MXAnimationTypeFromLeftToTop:
            return Travel{{-w, 0}, {midX, 0}};
        case MXAnimationTypeFromLeftToCenter:
            return Travel{{-w, midY}, {midX, midY}};
        case MXAnimationTypeFromLeftToBottom:
            return Travel{{-w, bottom}, {midX, bottom}};
        case MXAnimationTypeFromRightToTop:
            return Travel{{W, 0}, {midX, 0}};
        case MXAnimationTypeFromRightToCenter:
            return Travel{{W, midY}, {midX, midY}};
        case MXAnimationTypeFromRightToBottom:
            return Travel{{W, bottom}, {midX, bottom}};
        case MXAnimationTypeFromTopToTop:
            return Travel{{midX, -h}, {midX, 0}};
        case MXAnimationTypeFromTopToCenter:
            return Travel{{midX, -h}, {midX, midY}};
        case MXAnimationTypeFromTopToBottom:
            return Travel{{midX, -h}, {midX, bottom}};
        case MXAnimationTypeFromBottomToTop:
            return Travel{{midX, H}, {midX, 0}};
        case MXAnimationTypeFromBottomToCenter:
            return Travel{{midX, H}, {midX, midY}};
        case MXAnimationTypeFromBottomToBottom:
            return Travel{{midX, H}, {midX, bottom}};
    }
    // Any value not in the cases above ends here and gives a fade-in.
    return std::nullopt;
}

// The end lies just past the chosen edge, centred on the other axis; OutToBottom for 315×205 in
// 375×667 ends at (30, 667).
std::optional<gfx::Point> outEnd(MXAnimationOutType type, const gfx::Size& outer, const gfx::Size& size) {
    const double W = outer.width, H = outer.height, w = size.width, h = size.height;
    switch (type) {
        case MXAnimationTypeOutToLeft:
            return gfx::Point{-w, (H - h) / 2};
        case MXAnimationTypeOutToRight:
            return gfx::Point{W, (H - h) / 2};
        case MXAnimationTypeOutToTop:
            return gfx::Point{(W - w) / 2, -h};
        case MXAnimationTypeOutToBottom:
            return gfx::Point{(W - w) / 2, H};
    }
    return std::nullopt;
}

// Only the origin changes; the size stays.
void moveOrigin(ui::View& view, const gfx::Point& origin) {
    gfx::Rect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

void spring(base::TimeInterval duration, base::TimeInterval delay, ui::View::Animations animations,
            std::function<void()> completion) {
    // The platform's finished flag is dropped, and an empty completion is skipped.
    ui::View::animateWithDuration(duration, delay, 0.8, 0.5, ui::AnimationOptionCurveLinear,
                                  std::move(animations), [completion = std::move(completion)](bool) {
                                      if (completion) completion();
                                  });
}

}  // namespace

void MXAnimation::animatedView(ui::View& view, MXAnimationInType inType, base::TimeInterval inDuration,
                               base::TimeInterval inDelay, std::function<void()> completion) {
    // Captured by the closures so the view outlives the animation.
    auto shared = view.sharedView();
    if (auto travel = inTravel(inType, superviewSize(view), view.frame().size)) {
        // Set without animation, so the spring starts off the edge.
        moveOrigin(view, travel->start);
        spring(
            inDuration, inDelay, [shared, end = travel->end] { moveOrigin(*shared, end); },
            std::move(completion));
        return;
    }
    // The fade-in starts fully transparent, at the view's current position.
    view.setAlpha(0);
    spring(
        inDuration, inDelay, [shared] { shared->setAlpha(1); }, std::move(completion));
}

void MXAnimation::animatedView(ui::View& view, MXAnimationOutType out, base::TimeInterval outDuration,
                               base::TimeInterval outDelay, std::function<void()> completion) {
    auto shared = view.sharedView();
    // No start is set: the move begins from the current frame.
    if (auto end = outEnd(out, superviewSize(view), view.frame().size)) {
        spring(
            outDuration, outDelay, [shared, end = *end] { moveOrigin(*shared, end); }, std::move(completion));
        return;
    }
    // Fade-out: alpha goes to 0, and the view stays in place and in its superview.
    spring(
        outDuration, outDelay, [shared] { shared->setAlpha(0); }, std::move(completion));
}

}  // namespace tvk
