#pragma once

#include <optional>
#include <string>

#include "platform/ui/Image.h"

namespace ui {

// The general pasteboard: one text or one image (setting one clears the other).
class Pasteboard {
  public:
    static Pasteboard& general();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> text);
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);

  private:
    std::optional<std::string> string_;
    std::optional<Image> image_;
};

}  // namespace ui
