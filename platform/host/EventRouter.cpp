#include "platform/host/EventRouter.h"

#include <algorithm>
#include <cmath>

#include "platform/host/Host.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditableText.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace host {
namespace {

constexpr double kWheelStep = 40;

ui::TextInput* focusedInput() { return dynamic_cast<ui::TextInput*>(ui::Responder::firstResponder().get()); }

void scrollBy(ui::ScrollView& scroll, double lines) {
    const gfx::EdgeInsets inset = scroll.contentInset();
    const double top = -inset.top;
    const double bottom =
        std::max(top, scroll.contentSize().height + inset.bottom - scroll.bounds().size.height);
    gfx::Point offset = scroll.contentOffset();
    offset.y = std::clamp(offset.y - lines * kWheelStep, top, bottom);
    scroll.setContentOffset(offset, false);
}

}  // namespace

void EventRouter::handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        requestQuit();
        return;
    }
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !touch_)
                touch_ = window->beginTouch(toPoints(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (touch_) window->moveTouch(*touch_, toPoints(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touch_) {
                window->moveTouch(*touch_, toPoints(event.button.x, event.button.y));
                window->endTouch(*touch_);
                touch_.reset();
            }
            break;
        case SDL_MOUSEWHEEL: {
            const double lines = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                 : event.wheel.preciseY;
            wheel(*window, toPoints(event.wheel.mouseX, event.wheel.mouseY), lines);
            break;
        }
        case SDL_TEXTINPUT:
            if (auto* input = focusedInput()) input->insertText(event.text.text);
            break;
        case SDL_KEYDOWN:
            key(event.key);
            break;
        default:
            break;
    }
}

void EventRouter::wheel(ui::Window& window, gfx::Point at, double lines) {
    // The nearest picker or scrolling view at or above the view under the pointer.
    for (ui::View* view = window.hitTest(at); view; view = view->superview()) {
        if (auto* picker = dynamic_cast<ui::PickerView*>(view)) {
            const int component = picker->componentAtPoint(picker->convertPointFromView(at, nullptr));
            if (component < 0) return;
            // Away from the person turns the column back, as a finger pulling it down would.
            wheelRows_ += lines;
            const int rows = static_cast<int>(std::trunc(wheelRows_));
            wheelRows_ -= rows;
            const int count = picker->numberOfRowsInComponent(component);
            const int selected = picker->selectedRowInComponent(component);
            if (rows == 0 || count <= 0) return;
            const int target = std::clamp(selected - rows, 0, count - 1);
            if (target != selected) picker->spinToRow(target, component);
            return;
        }
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(view); scroll && scroll->isScrollEnabled()) {
            scrollBy(*scroll, lines);
            return;
        }
    }
}

void EventRouter::key(const SDL_KeyboardEvent& key) {
    const bool command = (key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.keysym.sym) {
        case SDLK_BACKSPACE:
            if (auto* input = focusedInput()) input->deleteBackward();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            ui::keys::pressReturn();
            return;
        case SDLK_TAB:
            ui::keys::moveFocus((key.keysym.mod & KMOD_SHIFT) == 0);
            return;
        case SDLK_c:
            if (command) ui::keys::copy();
            return;
        case SDLK_x:
            if (command) ui::keys::cut();
            return;
        case SDLK_v:
            if (command) ui::keys::paste();
            return;
        case SDLK_a:
            if (command) ui::keys::selectAll();
            return;
        case SDLK_LEFT:
        case SDLK_RIGHT:
            if (auto* text = dynamic_cast<ui::EditableText*>(ui::Responder::firstResponder().get()))
                key.keysym.sym == SDLK_LEFT ? text->moveCaretLeft() : text->moveCaretRight();
            return;
        default:
            return;
    }
}

}  // namespace host
