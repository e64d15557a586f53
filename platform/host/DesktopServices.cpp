/*
 * Web links and clipboard text go through SDL; a link that fails to open is reported on standard
 * error.
 */
#include "platform/host/DesktopServices.h"

#include <cstdio>

#include "platform/host/SDL.h"

namespace host {

bool SDLURLOpener::openURL(const std::string& url) {
    if (sdl().OpenURL(url.c_str()) == 0) return true;
    std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), sdl().GetError());
    return false;
}

std::optional<std::string> SDLClipboard::text() const {
    if (!sdl().HasClipboardText()) return std::nullopt;
    char* text = sdl().GetClipboardText();
    if (!text) return std::nullopt;
    std::string copy = text;
    // SDL's returned text must be freed by the caller, so it is copied first.
    sdl().free(text);
    return copy;
}

void SDLClipboard::setText(const std::string& text) { sdl().SetClipboardText(text.c_str()); }

}  // namespace host
