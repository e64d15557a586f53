#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// The desktop's clipboard, which the window host puts behind the general pasteboard's text.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Nothing while the clipboard holds no text.
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

// The general pasteboard: one text or one image (setting one clears the other). With a clipboard
// installed its text is the clipboard's, so what the app copies pastes elsewhere on the desktop.
class Pasteboard {
  public:
    static Pasteboard& general();

    std::optional<std::string> string() const;
    void setString(std::optional<std::string> text);
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);

    void setClipboard(std::shared_ptr<Clipboard> clipboard) { clipboard_ = std::move(clipboard); }

  private:
    std::optional<std::string> string_;
    std::optional<Image> image_;
    std::shared_ptr<Clipboard> clipboard_;
};

}  // namespace ui
