#include "platform/host/ScreenKeyEvents.h"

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

}  // namespace

bool screenKeyPressed(const SDL_KeyboardEvent& key, std::optional<gfx::Point> pointer) {
    if (key.keysym.sym == SDLK_ESCAPE) {
        ui::keys::escape();
        return true;
    }
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    for (const ScrollBinding& binding : kScrollKeys) {
        // Refused while a field has the focus: the field takes the key.
        if (binding.key == key.keysym.sym)
            return ui::keys::scroll(shift ? binding.shifted : binding.plain, pointer);
    }
    return false;
}

}  // namespace host
