/*
 * Keeps target-action entries and turns touches into control events for them. Adding an entry
 * merges it with one of the same target and action, and removing clears event bits and drops
 * entries left with none. Each touch handler reads only the first touch, updates the highlighted,
 * tracking and inside flags, calls the subclass tracking hooks and then sends events. A disabled
 * control passes touches on to View.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

void Control::add(Entry entry) {
    for (auto& e : entries_) {
        if (e.target == entry.target && e.action == entry.action) {
            // The entry keeps its first position, so merging never changes the order of actions.
            e.events |= entry.events;
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

void Control::removeTarget(const void* target, ControlEvents events) {
    for (auto& e : entries_) {
        if (!target || e.target == target) e.events &= ~events;
    }
    // An entry stays only while some event bit still names it.
    std::erase_if(entries_, [](auto& e) { return e.events == 0; });
}

size_t Control::actionCount(ControlEvents events) const {
    return size_t(
        std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    auto keep = weak_from_this().lock();  // an action may drop the last other reference
    // Actions run from a copy, so an action may add or remove targets safely during the loop. An
    // entry removed that way still runs this time.
    auto entries = entries_;
    for (auto& e : entries) {
        if (e.events & events) e.call(*this);
    }
}

ControlState Control::state() const {
    ControlState s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::touchesBegan(const Touches& touches) {
    if (!enabled_ || touches.empty()) {
        View::touchesBegan(touches);
        return;
    }
    gfx::Point p = touches.front()->locationInView(this);
    // The hook's answer decides whether continueTracking and endTracking are called later in this
    // touch.
    tracking_ = beginTracking(p);
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const Touches& touches) {
    if (!enabled_ || touches.empty()) {
        View::touchesMoved(touches);
        return;
    }
    gfx::Point p = touches.front()->locationInView(this);
    bool inside = pointInside(p);
    bool wasInside = touchInside_;
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTracking(p);
    // Enter and Exit are sent only when the touch crosses the edge; Inside or Outside is sent on
    // every move.
    if (inside != wasInside)
        sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
    sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const Touches& touches) {
    if (!enabled_ || touches.empty()) {
        View::touchesEnded(touches);
        return;
    }
    gfx::Point p = touches.front()->locationInView(this);
    bool inside = pointInside(p);
    if (tracking_) endTracking(p);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    // Inside or outside is judged at the point where the finger lifts.
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touches& touches) {
    // Unlike the other handlers, an enabled control handles a cancel even with no touches.
    if (!enabled_) {
        View::touchesCancelled(touches);
        return;
    }
    if (tracking_) cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
