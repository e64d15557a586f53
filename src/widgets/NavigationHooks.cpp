/*
 * Holds the app's back-navigation hooks. Each pushed controller gets an arrow back item, and an
 * extra pan gesture drives the interactive pop. Scroll views can hand their left strip to that
 * gesture; their per-view flags live in one lazily built table. installNavigationHooks registers
 * the back-item function for viewDidLoad and the edge check for scroll-view gestures under fixed
 * keys.
 */
#include "widgets/NavigationHooks.h"

#include <memory>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "widgets/AssociatedValues.h"

namespace tvk {

namespace {

constexpr const char* kBackImageName = "comm_icon_back_white";

AssociatedValues<bool>& edgePanFlags() {
    static AssociatedValues<bool> flags;
    return flags;
}

// Where the gesture's touch went down in the view: the start of a pan, the location of anything else.
gfx::Point touchStart(const ui::GestureRecognizer& recognizer, const ui::View* view) {
    // Subtracting the pan's translation gives the start point. For example, a touch now at x 100
    // that has moved 70 right started at x 30, which is inside the 44-point strip.
    gfx::Point location = recognizer.locationInView(view);
    if (auto* pan = dynamic_cast<const ui::PanGestureRecognizer*>(&recognizer)) {
        const gfx::Point moved = pan->translationInView(view);
        location = {location.x - moved.x, location.y - moved.y};
    }
    return location;
}

}  // namespace

void showCustomLeftItem(ui::ViewController& controller) {
    auto navigation = controller.navigationController();
    if (!navigation) return;
    const auto stack = navigation->viewControllers();
    // The root controller, or one in an empty stack, gets no back item.
    if (stack.empty() || stack.front().get() == &controller) return;
    auto image = ui::Image::imageNamed(kBackImageName);
    ui::NavigationItem& item = controller.navigationItem();
    if (auto left = item.leftBarButtonItem()) {
        left->setImage(std::move(image));
        return;
    }
    // Held weakly so the button's action does not keep the controller alive.
    std::weak_ptr<ui::ViewController> weak = controller.sharedController();
    item.setLeftBarButtonItem(ui::BarButtonItem::withImage(
        image.value_or(ui::Image()), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto c = weak.lock()) popViewController(*c);
        }));
}

void popViewController(ui::ViewController& controller) {
    if (auto navigation = controller.navigationController()) navigation->popViewController(true);
}

void addPanToPopGesture(ui::NavigationController& navigation) {
    std::weak_ptr<ui::ViewController> weak = navigation.sharedController();
    auto pan = ui::PanGestureRecognizer::make();
    pan->addTarget(&navigation, [weak](ui::GestureRecognizer& g) {
        // The weak pointer is the navigation controller's own, so the cast back to its real type
        // holds.
        if (auto nav = std::static_pointer_cast<ui::NavigationController>(weak.lock()))
            nav->handleNavigationTransition(g);
    });
    pan->shouldBegin = [weak](ui::GestureRecognizer& g) {
        auto nav = std::static_pointer_cast<ui::NavigationController>(weak.lock());
        return nav && gestureRecognizerShouldBegin(*nav, g);
    };
    // Joins the view when it loads: a tab's screen loads when the tab is first shown, not here.
    navigation.addRecognizerBesidePopGesture(pan);
}

bool gestureRecognizerShouldBegin(ui::NavigationController& navigation, ui::GestureRecognizer& recognizer) {
    const auto stack = navigation.viewControllers();
    // The root screen has nothing to pop to.
    if (stack.size() < 2) return false;
    const auto& top = stack.back();
    if (dynamic_cast<SwipeToEditRows*>(top.get()))
        return touchStart(recognizer, top->view().get()).x < kBackSwipeEdgeWidth;
    return true;
}

void setDisableEdgePanGesture(ui::ScrollView& scrollView, bool disable) {
    edgePanFlags().set(scrollView, disable);
}

bool disableEdgePanGesture(const ui::ScrollView& scrollView) {
    const bool* flag = edgePanFlags().find(scrollView);
    // A scroll view that was never set counts as not disabled.
    return flag && *flag;
}

void installNavigationHooks() {
    ui::ViewController::viewDidLoadHooks().install(
        "widgets.backItem", [](ui::ViewController& controller) { showCustomLeftItem(controller); });
    ui::ScrollView::gestureShouldBeginHooks().install("widgets.edgePan", [](ui::ScrollView& scrollView,
                                                                            ui::GestureRecognizer& recognizer,
                                                                            bool platformAnswer) {
        // Declines only when the flag is set and the touch starts within 44 points of the left
        // edge; otherwise the platform's answer stands.
        if (disableEdgePanGesture(scrollView) && touchStart(recognizer, &scrollView).x < kBackSwipeEdgeWidth)
            return false;
        return platformAnswer;
    });
}

}  // namespace tvk
