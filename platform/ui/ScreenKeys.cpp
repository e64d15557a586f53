#include "platform/ui/ScreenKeys.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ReadingOrder.h"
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

// A point of the view's shown part where a tap lands on the view itself rather than on a view in it
// (around a popup rather than on it): the middle, else a corner or the middle of an edge.
std::optional<gfx::Point> ownPoint(Window& window, View& view) {
    const gfx::Rect shown = shownPart(window, view);
    if (shown.isEmpty()) return std::nullopt;
    const double inset = std::min({1.0, shown.width() / 2, shown.height() / 2});
    const double left = shown.minX() + inset, right = shown.maxX() - inset;
    const double top = shown.minY() + inset, bottom = shown.maxY() - inset;
    const gfx::Point candidates[] = {shown.center(),         {left, top},          {right, top},
                                     {left, bottom},         {right, bottom},      {shown.midX(), top},
                                     {shown.midX(), bottom}, {left, shown.midY()}, {right, shown.midY()}};
    for (const gfx::Point& at : candidates) {
        if (window.hitTest(at) == &view) return at;
    }
    return std::nullopt;
}

// A tap, as a finger gives it.
void tapAt(Window& window, gfx::Point at) {
    const Window::TouchId touch = window.beginTouch(at);
    window.endTouch(touch);
}

// The key window, laid out so that what a tap would hit is where it shows.
std::shared_ptr<Window> laidOutKeyWindow() {
    auto window = Application::shared().keyWindow();
    if (window) window->layoutIfNeeded();
    return window;
}

bool fieldFocused() { return dynamic_cast<EditableText*>(Responder::firstResponder().get()) != nullptr; }

// --- Pickers

// The arrows turn the picker's key column a row or move to the next column.
bool turnPicker(PickerView& picker, ScrollKey key) {
    const int columns = picker.numberOfComponents();
    if (columns <= 0) return false;
    const int column = std::clamp(picker.keyComponent(), 0, columns - 1);
    switch (key) {
        case ScrollKey::LineUp:
        case ScrollKey::LineDown:
            picker.turnComponent(column, key == ScrollKey::LineDown ? 1 : -1);
            break;
        case ScrollKey::Left:
            picker.setKeyComponent(std::max(column - 1, 0));
            break;
        case ScrollKey::Right:
            picker.setKeyComponent(std::min(column + 1, columns - 1));
            break;
        default:
            return false;
    }
    // Used up at an end too: the picker is what the person is working.
    return true;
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
    auto window = laidOutKeyWindow();
    if (!window) return false;
    std::vector<View*> found;
    collect<View>(
        *window,
        [](View& view) {
            auto* control = dynamic_cast<Control*>(&view);
            return (control && control->isCancelControl() && control->isEnabled()) || view.closesOnTap();
        },
        found);
    // The front one a tap reaches: a cancel control where it shows, the surroundings of a popup beside it.
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        View& view = **at;
        std::optional<gfx::Point> point;
        if (view.closesOnTap()) {
            point = ownPoint(*window, view);
        } else if (reachable(*window, view)) {
            point = shownPart(*window, view).center();
        }
        if (!point) continue;
        tapAt(*window, *point);
        return true;
    }
    return false;
}

bool tap(View& view) {
    // A click on a disabled button would reach what is around it (ending editing, say): the key that
    // stands for the button does nothing.
    if (auto* control = dynamic_cast<Control*>(&view); control && !control->isEnabled()) return false;
    auto window = laidOutKeyWindow();
    if (!window || view.window() != window.get() || !reachable(*window, view)) return false;
    tapAt(*window, shownPart(*window, view).center());
    return true;
}

bool confirm() {
    if (fieldFocused()) return false;
    auto window = laidOutKeyWindow();
    if (!window) return false;
    Control* control = front<Control>(
        *window, [](Control& control) { return control.isDefaultControl() && control.isEnabled(); });
    return control && tap(*control);
}

bool focusField(bool first) {
    if (fieldFocused()) return false;
    auto window = laidOutKeyWindow();
    if (!window) return false;
    std::vector<View*> fields;
    collect<View>(
        *window,
        [](View& view) { return dynamic_cast<EditableText*>(&view) && view.canBecomeFirstResponder(); },
        fields);
    std::erase_if(fields, [&](View* field) { return !reachable(*window, *field); });
    if (fields.empty()) return false;
    sortInReadingOrder(fields);
    return (first ? fields.front() : fields.back())->becomeFirstResponder();
}

bool scroll(ScrollKey key, std::optional<gfx::Point> pointer) {
    if (fieldFocused()) return false;
    auto window = laidOutKeyWindow();
    if (!window) return false;
    if (pointer && !window->bounds().contains(*pointer)) pointer.reset();

    if (key == ScrollKey::LineUp || key == ScrollKey::LineDown || key == ScrollKey::Left ||
        key == ScrollKey::Right) {
        if (PickerView* picker = front<PickerView>(*window, [](PickerView&) { return true; }))
            return turnPicker(*picker, key);
    }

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

bool zoom(ZoomKey key) {
    auto window = laidOutKeyWindow();
    if (!window) return false;
    ScrollView* view = front<ScrollView>(*window, [](ScrollView& view) { return view.zoomsWithPinch(); });
    if (!view) return false;
    const gfx::Rect seen = view->bounds();
    const gfx::EdgeInsets inset = view->contentInset();
    const gfx::Rect through{seen.minX() + inset.left, seen.minY() + inset.top,
                            seen.width() - inset.left - inset.right,
                            seen.height() - inset.top - inset.bottom};
    const gfx::Point about = through.isEmpty() ? seen.center() : through.center();
    const double scale = key == ZoomKey::In    ? view->zoomScale() * ScrollView::kZoomStep
                         : key == ZoomKey::Out ? view->zoomScale() / ScrollView::kZoomStep
                                               : 1;
    view->pinchZoom(scale, about);
    return true;
}

}  // namespace ui::keys
