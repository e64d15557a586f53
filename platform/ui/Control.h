#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Control events, combined with |.
using ControlEvents = unsigned;
inline constexpr ControlEvents ControlEventTouchDown = 1 << 0;
inline constexpr ControlEvents ControlEventTouchDownRepeat = 1 << 1;
inline constexpr ControlEvents ControlEventTouchDragInside = 1 << 2;
inline constexpr ControlEvents ControlEventTouchDragOutside = 1 << 3;
inline constexpr ControlEvents ControlEventTouchDragEnter = 1 << 4;
inline constexpr ControlEvents ControlEventTouchDragExit = 1 << 5;
inline constexpr ControlEvents ControlEventTouchUpInside = 1 << 6;
inline constexpr ControlEvents ControlEventTouchUpOutside = 1 << 7;
inline constexpr ControlEvents ControlEventTouchCancel = 1 << 8;
inline constexpr ControlEvents ControlEventValueChanged = 1 << 12;
// The control's main action: a text field's return key, once its delegate lets it through.
inline constexpr ControlEvents ControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr ControlEvents ControlEventEditingDidBegin = 1 << 16;
inline constexpr ControlEvents ControlEventEditingChanged = 1 << 17;
inline constexpr ControlEvents ControlEventEditingDidEnd = 1 << 18;
inline constexpr ControlEvents ControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr ControlEvents ControlEventAllTouchEvents = 0x0fff;
inline constexpr ControlEvents ControlEventAllEditingEvents = 0x000f0000;
inline constexpr ControlEvents ControlEventAllEvents = 0xffffffff;

// Control states, combined with |; Normal is none of the others.
using ControlState = unsigned;
inline constexpr ControlState ControlStateNormal = 0;
inline constexpr ControlState ControlStateHighlighted = 1 << 0;
inline constexpr ControlState ControlStateDisabled = 1 << 1;
inline constexpr ControlState ControlStateSelected = 1 << 2;

// A view that turns touches into events for target-action pairs. An action is a member function of
// its target (or a plain function); the target is not kept alive, so it removes itself when it goes
// unless it owns the control. Adding the same target, action and events again changes nothing.
class Control : public View {
  public:
    using View::View;

    template <class T>
    void addTarget(T* target, void (T::*action)(Control& sender), ControlEvents events) {
        add(Entry{target, keyOf(action), events, [target, action](Control& c) { (target->*action)(c); }});
    }
    template <class T>
    void addTarget(T* target, void (T::*action)(), ControlEvents events) {
        add(Entry{target, keyOf(action), events, [target, action](Control&) { (target->*action)(); }});
    }
    // A plain (class-level) function as the action.
    void addTarget(void (*action)(Control& sender), ControlEvents events) {
        add(Entry{nullptr, keyOf(action), events, [action](Control& c) { action(c); }});
    }
    // Removes every action of the target for these events; a null target removes all.
    void removeTarget(const void* target, ControlEvents events = ControlEventAllEvents);
    size_t actionCount(ControlEvents events = ControlEventAllEvents) const;

    // Runs the actions registered for any of the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    // A control that cancels what it sits on (an alert's cancel button, a popup's close button): the
    // desktop's Escape taps it while a tap could reach it.
    virtual bool isCancelControl() const { return cancelControl_; }
    void setCancelControl(bool cancel) { cancelControl_ = cancel; }
    // The control that does what its dialog or picker is for (a one-button alert's button, a picker's
    // 完成): the desktop's Return taps it while no field has the focus and a tap could reach it.
    virtual bool isDefaultControl() const { return defaultControl_; }
    void setDefaultControl(bool isDefault) { defaultControl_ = isDefault; }

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    // Tracking hooks in the control's coordinates; a subclass (slider, segments) reads the point.
    virtual bool beginTracking(const gfx::Point& point) { return true; }
    virtual bool continueTracking(const gfx::Point& point) { return true; }
    virtual void endTracking(const gfx::Point& point) {}
    virtual void cancelTracking() {}

  private:
    struct Entry {
        const void* target;
        std::pair<std::type_index, std::string> action;
        ControlEvents events;
        std::function<void(Control&)> call;
    };
    template <class F>
    static std::pair<std::type_index, std::string> keyOf(F f) {
        std::string bytes(sizeof(F), '\0');
        std::memcpy(bytes.data(), &f, sizeof(F));
        return {std::type_index(typeid(F)), bytes};
    }
    void add(Entry entry);

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool cancelControl_ = false;
    bool defaultControl_ = false;
};

}  // namespace ui
