/*
 * Answers whether anything on screen is in motion. It checks the keyboard's slide first, then
 * walks the view tree depth first and stops at the first view that matches.
 */
#include "platform/host/Motion.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

namespace host {
namespace {

template <class Test>
bool anyView(const ui::View& view, const Test& test) {
    if (test(view)) return true;
    for (const auto& child : view.subviews()) {
        if (anyView(*child, test)) return true;
    }
    return false;
}

}  // namespace

bool animating(const ui::View& root) {
    return ui::Keyboard::isSliding() || anyView(root, [](const ui::View& view) { return view.hasRunningAnimations(); });
}

bool moving(const ui::View& root) {
    return ui::Keyboard::isSliding() || anyView(root, [](const ui::View& view) {
               if (view.hasRunningAnimations()) return true;
               // Only scroll views can be dragged or keep moving on their own; any other view
               // without a running animation answers false.
               auto* scroll = dynamic_cast<const ui::ScrollView*>(&view);
               return scroll && (scroll->isDragging() || scroll->isMoving());
           });
}

}  // namespace host
