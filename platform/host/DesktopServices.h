#pragma once

#include <optional>
#include <string>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/URLOpener.h"

namespace host {

// Web links open in the desktop's default browser (SDL hands them to the desktop's opener).
class SDLURLOpener : public ui::URLOpener {
  public:
    bool openURL(const std::string& url) override;
};

// The desktop's clipboard through SDL.
class SDLClipboard : public ui::Clipboard {
  public:
    std::optional<std::string> text() const override;
    void setText(const std::string& text) override;
};

}  // namespace host
