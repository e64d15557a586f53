#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace ui {

// Options of the block animations, combined with |.
using AnimationOptions = unsigned;
inline constexpr AnimationOptions AnimationOptionNone = 0;
inline constexpr AnimationOptions AnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr AnimationOptions AnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr AnimationOptions AnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr AnimationOptions AnimationOptionCurveEaseIn = 1 << 16;
inline constexpr AnimationOptions AnimationOptionCurveEaseOut = 2 << 16;
inline constexpr AnimationOptions AnimationOptionCurveLinear = 3 << 16;
// Key-frame steps interpolate linearly between key values unless they carry a curve of their own.
inline constexpr AnimationOptions AnimationOptionCalculationModeLinear = 0 << 10;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Progress 0..1 along a curve for linear time 0..1.
double curveProgress(AnimationCurve curve, double t);
// Progress of a damped spring reaching rest at t = 1 (it may overshoot 1 on the way).
double springProgress(double dampingRatio, double initialVelocity, double duration, double t);

enum class AnimatedProperty { Center, Bounds, Alpha, Transform, BackgroundColor };
using AnimatedValue =
    std::variant<gfx::Point, gfx::Rect, double, gfx::AffineTransform, std::optional<gfx::Color>>;

// One stretch of a property's presentation: from -> to between two clock times.
struct AnimationSegment {
    base::TimeInterval begin = 0;
    base::TimeInterval end = 0;
    AnimatedValue from;
    AnimatedValue to;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // A spring replaces the curve.
    std::optional<double> springDamping;
    double springVelocity = 0;
};

// The running presentation animation of one property of one view.
struct PropertyAnimation {
    AnimatedProperty property;
    std::vector<AnimationSegment> segments;  // in time order

    base::TimeInterval end() const { return segments.empty() ? 0 : segments.back().end; }
    // The presented value at a time; the model value once every segment is over.
    AnimatedValue valueAt(base::TimeInterval time, const AnimatedValue& model) const;
};

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double progress);

// The values a drawing pass shows for a view.
struct ViewPresentation {
    gfx::Point center;
    gfx::Rect bounds;
    double alpha = 1;
    gfx::AffineTransform transform;
    std::optional<gfx::Color> backgroundColor;

    // The frame these values give (the bounding box when transformed).
    gfx::Rect frame() const;
};

// Groups the animations started between begin and commit; the completion runs when the last of them
// has ended (at once, on the next loop turn, when there were none). Transactions nest.
class Transaction {
  public:
    static void begin();
    static void setCompletionBlock(std::function<void()> completion);
    static void commit();
};

}  // namespace ui
