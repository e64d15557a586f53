/*
 * Turns timing curves and springs into progress values and interpolates every kind of animatable
 * value. It also drives the block animations. run pushes a Context, and the animations block then
 * sets model values, which View::recordChange reports to record. closeChanges reads the final
 * model values, and install replaces each view's animation for that property with the new
 * segments. presentation and hasRunningAnimations read those segments against base::uptime(). Open
 * transactions collect the latest end of the animations started inside them, so their completion
 * fires at that time. All engine state lives in one process-wide object that test resets restore
 * to its defaults.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// A cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double t) {
    // Gives one coordinate of the curve at parameter s, with the end control points fixed at 0 and
    // 1.
    auto coord = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Bisects on s until the curve's x reaches t. Fifty halvings shrink the interval to about
    // 2^-50. The y at that s is the progress.
    for (int i = 0; i < 50; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < t) {
            lo = s;
        } else {
            hi = s;
        }
    }
    return coord(y1, y2, s);
}

double lerp(double a, double b, double p) { return a + (b - a) * p; }

gfx::Color lerp(const gfx::Color& a, const gfx::Color& b, double p) {
    return {lerp(a.r, b.r, p), lerp(a.g, b.g, p), lerp(a.b, b.b, p), lerp(a.a, b.a, p)};
}

// Transforms interpolate as translation, rotation and scale, so a turn stays a turn half way.
gfx::AffineTransform lerp(const gfx::AffineTransform& a, const gfx::AffineTransform& b, double p) {
    // Splits a transform into the length and angle of its first column, plus sy taken from the
    // determinant, so a reflection shows up as a negative sy. When sx is zero, the length of the
    // second column is used instead.
    auto decompose = [](const gfx::AffineTransform& t, double& angle, double& sx, double& sy) {
        sx = std::hypot(t.a, t.b);
        angle = std::atan2(t.b, t.a);
        sy = sx != 0 ? t.determinant() / sx : std::hypot(t.c, t.d);
    };
    double a0, sx0, sy0, a1, sx1, sy1;
    decompose(a, a0, sx0, sy0);
    decompose(b, a1, sx1, sy1);
    // The turn is wrapped into -pi..pi so the rotation takes the short way. From 170 degrees to
    // -170 degrees, it turns 20 degrees forward instead of 340 degrees back.
    double turn = a1 - a0;
    while (turn > M_PI) turn -= 2 * M_PI;
    while (turn < -M_PI) turn += 2 * M_PI;
    double angle = a0 + turn * p;
    double sx = lerp(sx0, sx1, p), sy = lerp(sy0, sy1, p);
    double cs = std::cos(angle), sn = std::sin(angle);
    // Rebuilds rotation times scale from the blended parts. Translation is blended directly.
    return {sx * cs, sx * sn, -sy * sn, sy * cs, lerp(a.tx, b.tx, p), lerp(a.ty, b.ty, p)};
}

}  // namespace

double curveProgress(AnimationCurve curve, double t) {
    // Times outside 0..1 give the curve's end values.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::Linear:
            return t;
        case AnimationCurve::EaseIn:
            return bezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut:
            return bezier(0, 0, 0.58, 1, t);
        case AnimationCurve::EaseInOut:
            return bezier(0.42, 0, 0.58, 1, t);
    }
    // Reached only for a value outside the enum.
    return t;
}

double springProgress(double dampingRatio, double initialVelocity, double duration, double t) {
    // A finished spring, or one with no duration, is at rest at 1.
    if (t >= 1 || duration <= 0) return 1;
    if (t <= 0) return 0;
    // Damping above 1 is treated as critical, and a tiny floor avoids dividing by zero. For
    // example, zeta 0.5 with duration 1 gives omega = ln 1000 / 0.5, about 13.8.
    double zeta = std::clamp(dampingRatio, 0.01, 1.0);
    double time = t * duration;
    // Stiffness chosen so the envelope has decayed to a thousandth at the end of the duration.
    double omega = std::log(1000.0) / (zeta * duration);
    // Progress is 1 minus the displacement, which starts at 1, so the displacement's starting
    // speed is the negated velocity.
    double v0 = -initialVelocity;
    // Critically damped case: displacement is e^(-omega t) times (1 + (omega + v0) t), with no
    // oscillation.
    if (zeta >= 1) return 1 - std::exp(-omega * time) * (1 + (omega + v0) * time);
    double omegaD = omega * std::sqrt(1 - zeta * zeta);
    double envelope = std::exp(-zeta * omega * time);
    // Underdamped case: the sine and cosine decay under the envelope, so progress can pass 1
    // before it settles.
    return 1 - envelope * (std::cos(omegaD * time) + (zeta * omega + v0) / omegaD * std::sin(omegaD * time));
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double p) {
    // Values of different kinds cannot blend, so `from` shows until progress reaches 1 and `to`
    // shows from then on.
    if (from.index() != to.index()) return p < 1 ? from : to;
    if (auto* a = std::get_if<gfx::Point>(&from)) {
        auto& b = std::get<gfx::Point>(to);
        return gfx::Point{lerp(a->x, b.x, p), lerp(a->y, b.y, p)};
    }
    if (auto* a = std::get_if<gfx::Rect>(&from)) {
        auto& b = std::get<gfx::Rect>(to);
        return gfx::Rect{lerp(a->origin.x, b.origin.x, p), lerp(a->origin.y, b.origin.y, p),
                         lerp(a->size.width, b.size.width, p), lerp(a->size.height, b.size.height, p)};
    }
    if (auto* a = std::get_if<double>(&from)) return lerp(*a, std::get<double>(to), p);
    if (auto* a = std::get_if<gfx::AffineTransform>(&from))
        return lerp(*a, std::get<gfx::AffineTransform>(to), p);
    // A colour from or to nothing fades through the clear version of the other.
    auto& ca = std::get<std::optional<gfx::Color>>(from);
    auto& cb = std::get<std::optional<gfx::Color>>(to);
    // For example, red to nothing fades red toward clear red: only alpha falls, the hue stays.
    if (!ca && !cb) return std::optional<gfx::Color>();
    gfx::Color x = ca ? *ca : cb->withAlpha(0);
    gfx::Color y = cb ? *cb : ca->withAlpha(0);
    return std::optional<gfx::Color>(lerp(x, y, p));
}

AnimatedValue PropertyAnimation::valueAt(base::TimeInterval time, const AnimatedValue& model) const {
    // With no segments, or once the last segment has ended, the view shows its model value.
    if (segments.empty() || time >= end()) return model;
    // Before its start (a delay) a segment shows where it will begin.
    if (time < segments.front().begin) return segments.front().from;
    const AnimationSegment* current = &segments.front();
    // Picks the last segment that has begun. install sorts segments by begin, so in a gap between
    // segments the earlier one holds its `to`.
    for (const auto& s : segments) {
        if (s.begin <= time) current = &s;
    }
    const auto& s = *current;
    if (time >= s.end) return s.to;
    double span = s.end - s.begin;
    // A zero-length segment jumps straight to its end value. For example, a segment from 2 to 4
    // read at time 3 gives t = 0.5, and ease-in-out, being symmetric, gives p of about 0.5.
    double t = span > 0 ? (time - s.begin) / span : 1;
    double p = s.springDamping ? springProgress(*s.springDamping, s.springVelocity, span, t)
                               : curveProgress(s.curve, t);
    return interpolate(s.from, s.to, p);
}

gfx::Rect ViewPresentation::frame() const {
    // Bounds centred on the origin are transformed without translation, then moved to the center.
    // For example, a 100x50 view centred at (200,100) under identity gives the frame
    // (150,75,100,50).
    gfx::Rect local{-bounds.size.width / 2, -bounds.size.height / 2, bounds.size.width, bounds.size.height};
    gfx::AffineTransform t = transform;
    t.tx = 0;
    t.ty = 0;
    return t.apply(local).offset(center.x, center.y);
}

// --- The engine behind the block animations

namespace {

// One property change of one view within a block. `from` is captured when the change is recorded,
// and `to` once its block or key frame closes.
struct Change {
    std::weak_ptr<View> view;
    AnimatedProperty property;
    AnimatedValue from;
    AnimatedValue to;
    double relativeStart = 0;
    double relativeDuration = 1;
    bool closed = false;  // its block has run: `to` is known
};

// The timing of one animation block, together with the key-frame window that changes recorded now
// receive.
struct Context {
    base::TimeInterval start = 0;
    base::TimeInterval duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::optional<double> springDamping;
    double springVelocity = 0;
    bool keyframes = false;
    double relativeStart = 0;
    double relativeDuration = 1;
    std::vector<Change> changes;
};

// An open transaction: its completion, and the latest absolute end of the animations started
// inside it.
struct TransactionFrame {
    std::function<void()> completion;
    base::TimeInterval end = 0;
};

// suppressed counts nested performWithoutAnimation calls. contexts points at Context objects
// living on run's stack and is only non-empty while a block runs.
struct EngineState {
    bool enabled = true;
    int suppressed = 0;
    std::vector<Context*> contexts;
    std::vector<TransactionFrame> transactions;
};

EngineState& engine() {
    // Allocated once and never destroyed; a test reset assigns fresh defaults in place.
    static EngineState* state = [] {
        auto* s = new EngineState();
        base::testing::registerReset([s] { *s = EngineState(); });
        return s;
    }();
    return *state;
}

AnimationCurve curveFromOptions(AnimationOptions options) {
    // Bits 16-17 pick the curve, matching the AnimationOptionCurve constants. For example,
    // AnimationOptionCurveEaseOut is 2 << 16, so it gives case 2.
    switch ((options >> 16) & 3) {
        case 1:
            return AnimationCurve::EaseIn;
        case 2:
            return AnimationCurve::EaseOut;
        case 3:
            return AnimationCurve::Linear;
        default:
            return AnimationCurve::EaseInOut;
    }
}

}  // namespace

class AnimationEngine {
  public:
    // Reads the view's stored model value directly, bypassing any presentation animation.
    static AnimatedValue model(const View& v, AnimatedProperty p) {
        switch (p) {
            case AnimatedProperty::Center:
                return v.center_;
            case AnimatedProperty::Bounds:
                return v.bounds_;
            case AnimatedProperty::Alpha:
                return v.alpha_;
            case AnimatedProperty::Transform:
                return v.transform_;
            case AnimatedProperty::BackgroundColor:
                return v.backgroundColor_;
        }
        // Reached only for a value outside the enum.
        return 0.0;
    }

    static AnimatedValue presented(const View& v, AnimatedProperty p, base::TimeInterval now) {
        for (const auto& a : v.animations_) {
            // install keeps at most one animation per property, so the first match is the only
            // one.
            if (a.property == p) return a.valueAt(now, model(v, p));
        }
        return model(v, p);
    }

    static void record(View& v, AnimatedProperty p, const AnimatedValue& oldModel) {
        auto& state = engine();
        // With no open block, animations suppressed or animations disabled, the change takes
        // effect at once and nothing is recorded.
        if (state.contexts.empty() || state.suppressed > 0 || !state.enabled) return;
        Context& c = *state.contexts.back();
        auto self = v.weak_from_this();
        // A view not owned by a shared_ptr cannot be referenced weakly, so its changes are not
        // animated.
        if (self.expired()) return;
        for (auto& change : c.changes) {
            // An open change already covers this property, so repeated sets within the same step
            // only move the final value that closeChanges will read.
            if (!change.closed && change.property == p && change.view.lock().get() == &v) return;
        }
        // True only if no change for this view and property exists at all, closed ones from
        // earlier key frames included.
        bool firstForProperty = std::none_of(c.changes.begin(), c.changes.end(), [&](const Change& ch) {
            return ch.property == p && ch.view.lock().get() == &v;
        });
        Change change;
        change.view = std::static_pointer_cast<View>(self.lock());
        change.property = p;
        // A new animation starts where the view is seen now; later key frames start where the last one ended.
        change.from = firstForProperty ? presented(v, p, base::uptime()) : oldModel;
        change.relativeStart = c.relativeStart;
        change.relativeDuration = c.relativeDuration;
        c.changes.push_back(std::move(change));
    }

    static void closeChanges(Context& c) {
        for (auto& change : c.changes) {
            if (change.closed) continue;
            change.closed = true;
            // `to` is the model value after the block ran. Changes whose view has since died are
            // skipped by install.
            if (auto v = change.view.lock()) change.to = model(*v, change.property);
        }
    }

    static void install(Context& c) {
        // One presentation animation per view and property; it supersedes what ran before.
        std::vector<std::pair<std::shared_ptr<View>, PropertyAnimation>> built;
        // Changes are grouped by view and property, and each change becomes one segment of that
        // group's animation.
        for (auto& change : c.changes) {
            auto v = change.view.lock();
            if (!v) continue;
            auto it = std::find_if(built.begin(), built.end(), [&](auto& b) {
                return b.first == v && b.second.property == change.property;
            });
            if (it == built.end()) {
                built.push_back({v, PropertyAnimation{change.property, {}}});
                it = built.end() - 1;
            }
            AnimationSegment s;
            // For example, start 10 and duration 2, with a key frame at 0.25 lasting 0.5, give a
            // segment from 10.5 to 11.5.
            s.begin = c.start + change.relativeStart * c.duration;
            s.end = s.begin + change.relativeDuration * c.duration;
            s.from = change.from;
            s.to = change.to;
            // Inside a key-frame block, each step runs linearly.
            s.curve = c.keyframes ? AnimationCurve::Linear : c.curve;
            s.springDamping = c.springDamping;
            s.springVelocity = c.springVelocity;
            it->second.segments.push_back(std::move(s));
        }
        for (auto& [view, animation] : built) {
            // A stable sort keeps record order among equal begins, so valueAt's last-begun rule
            // picks the change recorded later.
            std::stable_sort(animation.segments.begin(), animation.segments.end(),
                             [](auto& a, auto& b) { return a.begin < b.begin; });
            // A copy, not the binding: clang 14 (the fuzz build) cannot capture structured bindings.
            const auto property = animation.property;
            // The old animation can be dropped because the new first segment started from the
            // presented value, so the motion continues from what was on screen.
            std::erase_if(view->animations_, [&](auto& a) { return a.property == property; });
            view->animations_.push_back(std::move(animation));
        }
    }

    static void run(base::TimeInterval duration, base::TimeInterval delay, AnimationOptions options,
                    std::optional<double> damping, double velocity, bool keyframes,
                    const View::Animations& animations, View::Completion completion) {
        auto& state = engine();
        // With no duration, animations disabled or animations suppressed, the block still runs,
        // its changes apply at once, and the completion is posted with no delay.
        bool animate = state.enabled && state.suppressed == 0 && duration > 0;
        Context c;
        // A negative delay counts as none.
        c.start = base::uptime() + std::max(0.0, delay);
        c.duration = duration;
        c.curve = curveFromOptions(options);
        c.springDamping = damping;
        c.springVelocity = velocity;
        c.keyframes = keyframes;
        // Points at a local variable, so it is popped before run returns.
        if (animate) state.contexts.push_back(&c);
        if (animations) animations();
        if (animate) {
            state.contexts.pop_back();
            // Runs after the block, so every change's `to` is the final model value.
            closeChanges(c);
            install(c);
        }
        // Each completion runs at its own scheduled end, whatever later animations did to the views.
        base::TimeInterval end = animate ? std::max(0.0, delay) + duration : 0;
        // Each open transaction's end is pushed to this animation's absolute end at least. For
        // example, delay 0.5 and duration 1 give now + 1.5.
        for (auto& t : state.transactions) t.end = std::max(t.end, base::uptime() + end);
        // Always reports finished as true, even if a later animation replaced this one.
        if (completion) base::RunLoop::main().postAfter(end, [completion] { completion(true); });
    }

    static void keyframe(double relativeStart, double relativeDuration, const View::Animations& animations) {
        auto& state = engine();
        // Outside a key-frame block, the step simply runs its code; a plain enclosing block may
        // still record its changes.
        if (state.contexts.empty() || !state.contexts.back()->keyframes) {
            if (animations) animations();
            return;
        }
        Context& c = *state.contexts.back();
        // Closing earlier changes first keeps them from taking on this step's values.
        closeChanges(c);
        double savedStart = c.relativeStart, savedDuration = c.relativeDuration;
        c.relativeStart = std::clamp(relativeStart, 0.0, 1.0);
        // The window is clamped to fit inside 0..1. For example, start 0.8 with duration 0.5
        // becomes duration 0.2.
        c.relativeDuration = std::clamp(relativeDuration, 0.0, 1.0 - c.relativeStart);
        if (animations) animations();
        closeChanges(c);
        // Restoring the outer window lets later steps and direct changes use their own timing.
        c.relativeStart = savedStart;
        c.relativeDuration = savedDuration;
    }
};

void View::recordChange(AnimatedProperty property, const AnimatedValue& oldValue) {
    AnimationEngine::record(*this, property, oldValue);
}

ViewPresentation View::presentation() const {
    base::TimeInterval now = base::uptime();
    ViewPresentation p;
    // Each property always holds the kind its model value has, so these std::get calls match.
    p.center = std::get<gfx::Point>(AnimationEngine::presented(*this, AnimatedProperty::Center, now));
    p.bounds = std::get<gfx::Rect>(AnimationEngine::presented(*this, AnimatedProperty::Bounds, now));
    p.alpha = std::get<double>(AnimationEngine::presented(*this, AnimatedProperty::Alpha, now));
    p.transform =
        std::get<gfx::AffineTransform>(AnimationEngine::presented(*this, AnimatedProperty::Transform, now));
    p.backgroundColor = std::get<std::optional<gfx::Color>>(
        AnimationEngine::presented(*this, AnimatedProperty::BackgroundColor, now));
    return p;
}

bool View::hasRunningAnimations() const {
    base::TimeInterval now = base::uptime();
    // A view is animating while any of its animations ends after now.
    return std::any_of(animations_.begin(), animations_.end(), [&](auto& a) { return a.end() > now; });
}

// The view shows its model values at once; completions already posted still run at their scheduled
// time.
void View::removeAllAnimations() { animations_.clear(); }

void View::animateWithDuration(base::TimeInterval duration, Animations animations, Completion completion) {
    AnimationEngine::run(duration, 0, AnimationOptionNone, std::nullopt, 0, false, animations,
                         std::move(completion));
}

void View::animateWithDuration(base::TimeInterval duration, base::TimeInterval delay,
                               AnimationOptions options, Animations animations, Completion completion) {
    AnimationEngine::run(duration, delay, options, std::nullopt, 0, false, animations, std::move(completion));
}

void View::animateWithDuration(base::TimeInterval duration, base::TimeInterval delay, double dampingRatio,
                               double initialVelocity, AnimationOptions options, Animations animations,
                               Completion completion) {
    AnimationEngine::run(duration, delay, options, dampingRatio, initialVelocity, false, animations,
                         std::move(completion));
}

void View::animateKeyframesWithDuration(base::TimeInterval duration, base::TimeInterval delay,
                                        AnimationOptions options, Animations animations,
                                        Completion completion) {
    AnimationEngine::run(duration, delay, options, std::nullopt, 0, true, animations, std::move(completion));
}

void View::addKeyframeWithRelativeStartTime(double relativeStart, double relativeDuration,
                                            Animations animations) {
    AnimationEngine::keyframe(relativeStart, relativeDuration, animations);
}

void View::setAnimationsEnabled(bool enabled) { engine().enabled = enabled; }

bool View::areAnimationsEnabled() { return engine().enabled; }

void View::performWithoutAnimation(const Animations& animations) {
    // A counter rather than a flag, so nested calls restore the right state.
    ++engine().suppressed;
    if (animations) animations();
    --engine().suppressed;
}

// --- Transactions

void Transaction::begin() { engine().transactions.push_back({}); }

void Transaction::setCompletionBlock(std::function<void()> completion) {
    auto& state = engine();
    // Without an open transaction, the block is discarded.
    if (!state.transactions.empty()) state.transactions.back().completion = std::move(completion);
}

void Transaction::commit() {
    auto& state = engine();
    // A commit with no matching begin does nothing.
    if (state.transactions.empty()) return;
    TransactionFrame frame = std::move(state.transactions.back());
    state.transactions.pop_back();
    if (!state.transactions.empty()) {
        // A nested transaction hands its end to the outer one, so the outer completion waits for
        // it.
        state.transactions.back().end = std::max(state.transactions.back().end, frame.end);
    }
    if (!frame.completion) return;
    // Waits for whatever time remains. With no animations the end is 0, so the completion is
    // posted with no delay.
    base::TimeInterval wait = std::max(0.0, frame.end - base::uptime());
    base::RunLoop::main().postAfter(wait, std::move(frame.completion));
}

}  // namespace ui
