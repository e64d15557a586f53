#pragma once

#include <optional>
#include <string>

#include "platform/ui/BarItem.h"

namespace ui {

// A controller's tab: a title, an image and the image shown while the tab is selected.
class TabBarItem : public BarItem {
  public:
    const std::optional<Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::optional<Image> image) { selectedImage_ = std::move(image); }
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> badge) { badgeValue_ = std::move(badge); }

  private:
    std::optional<Image> selectedImage_;
    std::optional<std::string> badgeValue_;
};

}  // namespace ui
