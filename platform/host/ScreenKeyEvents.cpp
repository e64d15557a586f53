#include "platform/host/ScreenKeyEvents.h"

#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/ScreenKeys.h"

namespace host {
namespace {

using ui::keys::ScrollKey;

struct ScrollBinding {
    SDL_Keycode key;
    ScrollKey plain;
    ScrollKey shifted;
};

// Space is Page Down, and with Shift Page Up, as in a desktop's browser.
constexpr ScrollBinding kScrollKeys[] = {
    {SDLK_UP, ScrollKey::LineUp, ScrollKey::LineUp},
    {SDLK_DOWN, ScrollKey::LineDown, ScrollKey::LineDown},
    {SDLK_PAGEUP, ScrollKey::PageUp, ScrollKey::PageUp},
    {SDLK_PAGEDOWN, ScrollKey::PageDown, ScrollKey::PageDown},
    {SDLK_SPACE, ScrollKey::PageDown, ScrollKey::PageUp},
    {SDLK_LEFT, ScrollKey::Left, ScrollKey::Left},
    {SDLK_RIGHT, ScrollKey::Right, ScrollKey::Right},
};

// The keys that tap or move the caret between fields.
bool tapsOrMoves(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_TAB;
}

// With Ctrl: plus (on most keyboards the key of = and +), minus and 0, and the keypad's.
std::optional<ui::keys::ZoomKey> zoomKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return ui::keys::ZoomKey::In;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return ui::keys::ZoomKey::Out;
        case SDLK_0:
        case SDLK_KP_0:
            return ui::keys::ZoomKey::Actual;
        default:
            return std::nullopt;
    }
}

}  // namespace

void screenKeyPressed(const SDL_KeyboardEvent& key, std::optional<gfx::Point> pointer,
                      base::TimeInterval madeAt) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    // As a click then, no key made while a transition holds touches off reaches anything: the one place
    // that decides it for the keys.
    if (ui::Application::shared().isIgnoringInteractionEvents(madeAt)) return;
    if (auto zoom = zoomKey(sym); zoom && (key.keysym.mod & KMOD_CTRL)) {
        ui::keys::zoom(*zoom);
        return;
    }
    if (tapsOrMoves(sym)) {
        // Held, the key taps once: its repeats would press a button again and again, or tap what its
        // own first press opened. A new line typed in a text view repeats, as typing does.
        const bool typesLine = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && ui::keys::returnTypes();
        if (key.repeat && !typesLine) return;
        switch (sym) {
            case SDLK_ESCAPE:
                ui::keys::escape();
                break;
            case SDLK_TAB:
                if (!ui::keys::moveFocus(!shift)) ui::keys::focusField(!shift);
                break;
            default:
                // A form's field taps its main button (FormReturn), else the default control in front.
                if (!ui::keys::pressReturn()) ui::keys::confirm();
                break;
        }
        return;
    }
    for (const ScrollBinding& binding : kScrollKeys) {
        // Refused while a field has the focus: the field takes the key.
        if (binding.key == sym) ui::keys::scroll(shift ? binding.shifted : binding.plain, pointer);
    }
}

}  // namespace host
