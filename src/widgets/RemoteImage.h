#pragma once

#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace tvk {

// Images shown from an address through the shared image cache. The placeholder shows until the image
// arrives; a newer address for the same view replaces the earlier request, and a failed download
// leaves the placeholder. Without a placeholder argument it is the package image "pic_placeholder".

void setImageWithURLString(ui::ImageView& view, const std::string& url);
void setImageWithURLString(ui::ImageView& view, const std::string& url, std::optional<ui::Image> defaultImg);

// The button's normal-state image.
void setImageWithURLString(ui::Button& button, const std::string& url);
void setImageWithURLString(ui::Button& button, const std::string& url, std::optional<ui::Image> defaultImg);
void setImageWithURLString(ui::Button& button, const std::string& url, const std::string& defaultImageName);

}  // namespace tvk
