#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"
#include "widgets/MXAnimation.h"
#include "widgets/MXContainView.h"

namespace tvk {

// The one presenter of the app's own popups: a blurred snapshot of the screen fades in under the
// popup, which moves in from an edge; it leaves on request or, when allowed, on a tap outside it.
// The tap rule and the blur switch stay in force for every later popup until changed.
class MXPopover : public std::enable_shared_from_this<MXPopover> {
  public:
    using Completion = std::function<void()>;

    static constexpr base::TimeInterval kFadeInDuration = 0.3;
    static constexpr base::TimeInterval kMoveDuration = 0.5;
    static constexpr base::TimeInterval kFadeOutDuration = 0.5;

    static std::shared_ptr<MXPopover> instance();

    // Over the key window (the application delegate's window when there is no key window).
    static void popView(const std::shared_ptr<ui::View>& view, MXAnimationInType animationType,
                        Completion completion = nullptr);
    static void popView(const std::shared_ptr<ui::View>& view, ui::View& inView,
                        MXAnimationInType animationType, Completion completion = nullptr);
    static void slideInWithView(const std::shared_ptr<ui::View>& view, Completion completion = nullptr);
    static void dismissWithType(MXAnimationOutType type, Completion completion = nullptr);
    static void dismiss(Completion completion = nullptr);
    static void enableTouchedDismiss(bool enable, MXAnimationOutType type);
    static void enableBlurBackground(bool enable);

    // The container is made on first use and kept for the whole run.
    const std::shared_ptr<MXContainView>& containView();
    // The popup shown last, while something holds it.
    std::shared_ptr<ui::View> view() const { return view_.lock(); }
    MXAnimationOutType disMissType() const { return disMissType_; }

  private:
    void animationWithView(const std::shared_ptr<ui::View>& view, ui::View& inView, MXAnimationInType type,
                           Completion completion);
    void dismissView(MXAnimationOutType type, Completion completion);
    void performTouhcedDismiss(ui::Touch& touch);

    std::shared_ptr<MXContainView> containView_;
    std::weak_ptr<ui::View> view_;
    MXAnimationOutType disMissType_ = MXAnimationOutType(0);
};

}  // namespace tvk
