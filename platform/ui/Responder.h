#pragma once

#include <memory>

#include "platform/ui/Touch.h"

namespace ui {

// Something that takes touches and can hold the keyboard focus. Touches that a responder does not
// handle travel to its next responder (a view's superview, or the controller that owns the view).
class Responder : public std::enable_shared_from_this<Responder> {
  public:
    virtual ~Responder();

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    // One responder at a time is first: the one that gets typed text. Overrides call the base.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    static std::shared_ptr<Responder> firstResponder();

  protected:
    Responder() = default;
};

}  // namespace ui
