#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/Window.h"

namespace ui {

// Drives a window the way a finger and a keyboard would, for tests and the hosts: find a view by its
// text, tag or class, tap it, drag, type into the first responder, and move the main loop's clock.
// Finders and touches lay the window out first and skip hidden views.
class Driver {
  public:
    explicit Driver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

    Window& window() const { return *window_; }

    // --- Finding
    // The text a view shows: a label's text, a button's current title (a dialog's buttons are
    // buttons), a text input's text (or its placeholder while empty), a bar item's, back button's or
    // tab's words. Nothing for other views.
    static std::optional<std::string> shownText(const View& view);
    View* findByText(const std::string& text) const;
    std::vector<View*> findAllByText(const std::string& text) const;
    View* findByTag(int tag) const;
    template <class T>
    T* findByClass() const {
        for (View* v : visibleViews()) {
            if (auto* t = dynamic_cast<T*>(v)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAllByClass() const {
        std::vector<T*> found;
        for (View* v : visibleViews()) {
            if (auto* t = dynamic_cast<T*>(v)) found.push_back(t);
        }
        return found;
    }
    // Every shown view, parents before children, back to front.
    std::vector<View*> visibleViews() const;

    // --- Touches (points in window coordinates)
    // A tap at the centre of the view's visible part; false when that point reaches another view
    // (or none, or a transition holds touches off), in which case the tap still happens there, as a
    // finger's would.
    bool tap(const View* view);
    void tapAt(const gfx::Point& point);
    void longPress(const View* view, base::TimeInterval duration = 1.0);
    // Down at `from`, moves in equal steps to `to` (each step takes stepTime on the clock), up.
    void drag(const gfx::Point& from, const gfx::Point& to, int steps = 10,
              base::TimeInterval stepTime = 0.016);
    Window::TouchId touchDown(const gfx::Point& point);
    void touchMove(Window::TouchId touch, const gfx::Point& point);
    void touchUp(Window::TouchId touch);
    void touchCancel(Window::TouchId touch);
    gfx::Point centerOf(const View* view) const;

    // --- Keyboard (into the first responder; false when it takes no text)
    bool typeText(const std::string& text);
    bool deleteBackward(int count = 1);
    bool pressReturn();

    // --- Time
    // Runs the main loop for that long on its clock (due tasks, timers, animation ends).
    void pump(base::TimeInterval seconds = 0);

  private:
    void collect(View* view, std::vector<View*>& out) const;

    std::shared_ptr<Window> window_;
};

}  // namespace ui
