/*
 * Routes unhandled touches up the responder chain and tracks the single first responder in a
 * process-wide weak pointer. becomeFirstResponder asks the current holder to resign first and
 * tells the keyboard once the focus has moved. resignFirstResponder tells the keyboard only when
 * no hand-over is in progress.
 */
#include "platform/ui/Responder.h"

#include "platform/base/Testing.h"
#include "platform/ui/Keyboard.h"

namespace ui {
namespace {

struct FocusState {
    std::weak_ptr<Responder> first;
    // Inside a hand-over from one responder to another the keyboard waits for the outcome.
    int handingOver = 0;
};

FocusState& focus() {
    // Allocated once and never freed; tests restore a fresh state through the reset hook.
    static FocusState* state = [] {
        auto* s = new FocusState();
        base::testing::registerReset([s] { *s = FocusState(); });
        return s;
    }();
    return *state;
}

}  // namespace

Responder::~Responder() = default;

void Responder::touchesBegan(const Touches& touches) {
    // Each touch stage a responder leaves unhandled passes on; with no next responder the touch
    // ends here.
    if (auto* next = nextResponder()) next->touchesBegan(touches);
}

void Responder::touchesMoved(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesMoved(touches);
}

void Responder::touchesEnded(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesEnded(touches);
}

void Responder::touchesCancelled(const Touches& touches) {
    if (auto* next = nextResponder()) next->touchesCancelled(touches);
}

bool Responder::isFirstResponder() const { return focus().first.lock().get() == this; }

std::shared_ptr<Responder> Responder::firstResponder() { return focus().first.lock(); }

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = weak_from_this().lock();
    if (!self) return false;  // only shared responders can hold the focus
    auto& state = focus();
    if (auto current = state.first.lock()) {
        ++state.handingOver;
        // The counter silences the keyboard notice inside this resign; if the holder refuses, the
        // focus stays where it is and this call fails.
        bool resigned = current->resignFirstResponder();
        --state.handingOver;
        if (!resigned) return false;
    }
    state.first = self;
    Keyboard::firstResponderChanged();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    auto& state = focus();
    state.first.reset();
    if (state.handingOver == 0) Keyboard::firstResponderChanged();
    return true;
}

}  // namespace ui
