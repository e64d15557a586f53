#include "platform/host/DesktopServices.h"

#include <SDL.h>

#include <cstdio>

namespace host {

bool SDLURLOpener::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), SDL_GetError());
    return false;
}

std::optional<std::string> SDLClipboard::text() const {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string copy = text;
    SDL_free(text);
    return copy;
}

void SDLClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace host
