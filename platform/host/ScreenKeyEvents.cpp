#include "platform/host/ScreenKeyEvents.h"

#include "platform/ui/ScreenKeys.h"

namespace host {

bool screenKeyPressed(const SDL_KeyboardEvent& key, std::optional<gfx::Point> pointer) {
    if (key.keysym.sym == SDLK_ESCAPE) {
        ui::keys::escape();
        return true;
    }
    using ui::keys::ScrollKey;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    std::optional<ScrollKey> scroll;
    switch (key.keysym.sym) {
        case SDLK_UP:
            scroll = ScrollKey::LineUp;
            break;
        case SDLK_DOWN:
            scroll = ScrollKey::LineDown;
            break;
        case SDLK_PAGEUP:
            scroll = ScrollKey::PageUp;
            break;
        case SDLK_PAGEDOWN:
            scroll = ScrollKey::PageDown;
            break;
        case SDLK_SPACE:
            scroll = shift ? ScrollKey::PageUp : ScrollKey::PageDown;
            break;
        case SDLK_LEFT:
            scroll = ScrollKey::Left;
            break;
        case SDLK_RIGHT:
            scroll = ScrollKey::Right;
            break;
        default:
            return false;
    }
    // Refused while a field has the focus: the field takes the key.
    return ui::keys::scroll(*scroll, pointer);
}

}  // namespace host
