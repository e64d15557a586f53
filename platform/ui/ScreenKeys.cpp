#include "platform/ui/ScreenKeys.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace ui::keys {
namespace {

template <class T>
using Wanted = std::function<bool(T&)>;

// The views of a kind that a touch could reach under `view` and that are wanted, in drawing order.
template <class T>
void collect(View& view, const Wanted<T>& wanted, std::vector<T*>& found) {
    if (view.isHidden() || !view.isUserInteractionEnabled()) return;
    if (auto* t = dynamic_cast<T*>(&view); t && wanted(*t)) found.push_back(t);
    for (const auto& child : view.subviews()) collect(*child, wanted, found);
}

// The part of the view inside the window, in the window's coordinates.
gfx::Rect shownPart(Window& window, View& view) {
    return view.convertRectToView(view.bounds(), &window).intersection(window.bounds());
}

// Whether a tap at the middle of the view's shown part lands on it or on a view in it.
bool reachable(Window& window, View& view) {
    const gfx::Rect shown = shownPart(window, view);
    if (shown.isEmpty()) return false;
    View* hit = window.hitTest(shown.center());
    return hit && (hit == &view || hit->isDescendantOfView(&view));
}

// The front one of the wanted views that a tap could reach.
template <class T>
T* front(Window& window, const Wanted<T>& wanted) {
    std::vector<T*> found;
    collect(window, wanted, found);
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        if (reachable(window, **at)) return *at;
    }
    return nullptr;
}

// --- Scrolling

bool movesUpAndDown(ScrollView& view) {
    return view.isScrollEnabled() && view.maximumContentOffset().y - view.minimumContentOffset().y > 0.5;
}

bool pagesSideways(ScrollView& view) {
    return view.isScrollEnabled() && view.isPagingEnabled() &&
           view.maximumContentOffset().x - view.minimumContentOffset().x > 0.5;
}

// The nearest scroll view of the kind at or around the view under the pointer.
ScrollView* underPointer(Window& window, std::optional<gfx::Point> pointer,
                         const Wanted<ScrollView>& wanted) {
    if (!pointer) return nullptr;
    for (View* view = window.hitTest(*pointer); view; view = view->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view); scroll && wanted(*scroll)) return scroll;
    }
    return nullptr;
}

// The screen's main list or page: the largest shown, the front one of equals.
ScrollView* largest(Window& window, const Wanted<ScrollView>& wanted) {
    std::vector<ScrollView*> found;
    collect(window, wanted, found);
    ScrollView* best = nullptr;
    double bestArea = 0;
    for (ScrollView* view : found) {
        const gfx::Rect shown = shownPart(window, *view);
        const double area = shown.width() * shown.height();
        if (area > 0 && area >= bestArea && reachable(window, *view)) {
            best = view;
            bestArea = area;
        }
    }
    return best;
}

// A line is a wheel notch; a page is the view's height less a line, so the last line read stays.
bool moveUpAndDown(ScrollView& view, int direction, bool page) {
    if (view.isPagingEnabled()) return view.turnPage(direction, false);
    const double line = ScrollView::kWheelStep;
    const double step = page ? std::max(view.bounds().height() - line, line) : line;
    gfx::Point offset = view.contentOffset();
    const double to =
        std::clamp(offset.y + direction * step, view.minimumContentOffset().y, view.maximumContentOffset().y);
    if (std::abs(to - offset.y) < 0.5) return false;
    offset.y = to;
    view.setContentOffset(offset);
    return true;
}

}  // namespace

bool escape() {
    auto window = Application::shared().keyWindow();
    if (!window) return false;
    window->layoutIfNeeded();
    Control* cancel = front<Control>(
        *window, [](Control& control) { return control.isCancelControl() && control.isEnabled(); });
    if (!cancel) return false;
    // A tap, as a finger gives it, where the control shows.
    const Window::TouchId touch = window->beginTouch(shownPart(*window, *cancel).center());
    window->endTouch(touch);
    return true;
}

bool scroll(ScrollKey key, std::optional<gfx::Point> pointer) {
    if (dynamic_cast<EditableText*>(Responder::firstResponder().get())) return false;
    auto window = Application::shared().keyWindow();
    if (!window) return false;
    window->layoutIfNeeded();
    if (pointer && !window->bounds().contains(*pointer)) pointer.reset();

    if (key == ScrollKey::Left || key == ScrollKey::Right) {
        ScrollView* pager = underPointer(*window, pointer, pagesSideways);
        if (!pager) pager = front<ScrollView>(*window, pagesSideways);
        return pager && pager->turnPage(key == ScrollKey::Right ? 1 : -1, true);
    }
    const bool page = key == ScrollKey::PageUp || key == ScrollKey::PageDown;
    const int direction = key == ScrollKey::LineDown || key == ScrollKey::PageDown ? 1 : -1;
    if (ScrollView* view = underPointer(*window, pointer, movesUpAndDown))
        return moveUpAndDown(*view, direction, page);
    if (ScrollView* pager = page ? underPointer(*window, pointer, pagesSideways) : nullptr)
        return pager->turnPage(direction, true);
    if (ScrollView* view = largest(*window, movesUpAndDown)) return moveUpAndDown(*view, direction, page);
    if (ScrollView* pager = page ? front<ScrollView>(*window, pagesSideways) : nullptr)
        return pager->turnPage(direction, true);
    return false;
}

}  // namespace ui::keys
