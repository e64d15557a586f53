#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/HookList.h"
#include "platform/base/Types.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Responder.h"

namespace ui {

class GestureRecognizer;
class LayoutConstraint;
class Window;

// Which margins and sizes follow a change of the superview's size. Flexible parts share the change
// in proportion to their current lengths.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
    AutoresizingFlexibleAll = 0x3f,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The drawing attributes of a view's backing layer.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    gfx::Color borderColor = gfx::Color::black();
    // Children and content are cut to the (rounded) bounds. The view's clipsToBounds is this flag.
    bool masksToBounds = false;
    std::optional<gfx::Path> shadowPath;
    gfx::Color shadowColor = gfx::Color::black();
    double shadowOpacity = 0;
    gfx::Size shadowOffset{0, -3};
    double shadowRadius = 3;
    // Only what lies inside the path shows (in the view's bounds coordinates).
    std::optional<gfx::Path> mask;
};

// A rectangle on screen with children. Views are shared; the superview is held weakly.
// Geometry follows the platform: the frame is derived from the centre, the bounds size and the transform.
class View : public Responder {
  public:
    static std::shared_ptr<View> make(const gfx::Rect& frame = {}) { return std::make_shared<View>(frame); }
    explicit View(const gfx::Rect& frame = {});
    ~View() override;

    // The shared pointer this view lives in.
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    // --- Geometry
    gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& bounds);
    const gfx::Point& center() const { return center_; }
    void setCenter(const gfx::Point& center);
    const gfx::AffineTransform& transform() const { return transform_; }
    void setTransform(const gfx::AffineTransform& transform);

    // --- Appearance
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Nothing draws no background (clear).
    const std::optional<gfx::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = std::move(color); }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // What a drawing pass shows now: the model values overlaid by running animations.
    ViewPresentation presentation() const;

    // --- Identity and interaction
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    // A view a tap on which (rather than on a view in it) closes what shows over it, such as the
    // surroundings of a popup that a tap outside closes: the desktop's Escape taps it there.
    virtual bool closesOnTap() const { return false; }

    // --- Hierarchy
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window at the root of this view's tree, if any.
    Window* window() const;
    // Adding a child that is already here moves it to the top.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(size_t index1, size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;

    // Hierarchy hooks, for subclasses.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}
    // After an interface builder made this view and set its outlets.
    virtual void awakeFromNib() {}

    // --- Layout
    // Subclasses place their children here; the base does nothing.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Runs a pending layout of this view, then of its subtree.
    void layoutIfNeeded();
    // Runs after every view's own layoutSubviews in a layout pass (keeps app overlays in step).
    static base::HookList<void(View&)>& didLayoutSubviewsHooks();
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    virtual gfx::Size sizeThatFits(const gfx::Size& size) const { return bounds_.size; }
    void sizeToFit();
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraint(const LayoutConstraint* constraint);
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }

    // --- Drawing
    // Called by the drawing pass in the view's bounds coordinates; the base draws nothing.
    virtual void drawRect(const gfx::Rect& rect) {}
    void setNeedsDisplay() { ++displayGeneration_; }
    // Grows with every setNeedsDisplay, so a renderer can tell a view asked to be redrawn.
    uint64_t displayGeneration() const { return displayGeneration_; }

    // --- Coordinates and hit-testing
    gfx::Point convertPointToView(const gfx::Point& point, const View* view) const;
    gfx::Point convertPointFromView(const gfx::Point& point, const View* view) const;
    gfx::Rect convertRectToView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRectFromView(const gfx::Rect& rect, const View* view) const;
    virtual bool pointInside(const gfx::Point& point) const;
    // The deepest visible, interactive view under the point (in this view's coordinates).
    virtual View* hitTest(const gfx::Point& point);

    // --- Responder
    Responder* nextResponder() const override;
    // A controller that owns this view answers touches after it, before the superview.
    void setViewController(std::weak_ptr<Responder> controller) { viewController_ = std::move(controller); }
    Responder* viewController() const { return viewController_.lock().get(); }
    bool becomeFirstResponder() override;
    // Resigns the first responder if it is this view or inside it. With force, a refusal is overridden.
    bool endEditing(bool force);

    // --- Gestures
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recogniser attached to this view begins.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // --- Animation (the platform's block animations; see Animation.h)
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animateWithDuration(base::TimeInterval duration, Animations animations,
                                    Completion completion = nullptr);
    static void animateWithDuration(base::TimeInterval duration, base::TimeInterval delay,
                                    AnimationOptions options, Animations animations,
                                    Completion completion = nullptr);
    // A spring: damping ratio 0..1 and initial velocity in full distances per second.
    static void animateWithDuration(base::TimeInterval duration, base::TimeInterval delay,
                                    double dampingRatio, double initialVelocity, AnimationOptions options,
                                    Animations animations, Completion completion = nullptr);
    // Keyframes: inside `animations`, addKeyframeWithRelativeStartTime places each step on 0..1 of the
    // duration.
    static void animateKeyframesWithDuration(base::TimeInterval duration, base::TimeInterval delay,
                                             AnimationOptions options, Animations animations,
                                             Completion completion = nullptr);
    static void addKeyframeWithRelativeStartTime(double relativeStart, double relativeDuration,
                                                 Animations animations);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const Animations& animations);
    // Drops this view's running presentation animations; their completions still run at their end.
    void removeAllAnimations();
    bool hasRunningAnimations() const;

  protected:
    // Lets a subclass veto its own size change reaching its children (scroll views adjust offsets).
    virtual void boundsSizeDidChange(const gfx::Size& oldSize);

  private:
    friend class AnimationEngine;
    void detachSubview(View* child);
    void attachSubview(const std::shared_ptr<View>& view, size_t index);
    void resizeWithOldSuperviewSize(const gfx::Size& oldSize);
    // Point in this view's bounds coordinates to its superview's, and back.
    gfx::Point toSuperview(const gfx::Point& point) const;
    gfx::Point fromSuperview(const gfx::Point& point) const;
    gfx::Point toRoot(gfx::Point point) const;
    gfx::Point fromRoot(gfx::Point point) const;
    const View* root() const;
    static void notifyWindowChange(View* view, Window* newWindow, bool did);
    void recordChange(AnimatedProperty property, const AnimatedValue& oldValue);

    gfx::Point center_;
    gfx::Rect bounds_;
    gfx::AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<gfx::Color> backgroundColor_;
    std::optional<gfx::Color> tintColor_;
    bool opaque_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    Layer layer_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Responder> viewController_;
    bool needsLayout_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    uint64_t displayGeneration_ = 0;
    std::vector<PropertyAnimation> animations_;
};

}  // namespace ui
