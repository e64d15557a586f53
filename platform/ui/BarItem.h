#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

// The text look of a bar's title or item; what is unset keeps the bar's default.
struct BarItemTextAttributes {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> color;

    bool operator==(const BarItemTextAttributes&) const = default;
};

// What bar button items and tab bar items share: a title, an image and the title's look per state.
class BarItem {
  public:
    virtual ~BarItem() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image) { image_ = std::move(image); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Empty attributes for a state that was never set.
    BarItemTextAttributes titleTextAttributes(ControlState state) const {
        auto it = attributes_.find(state);
        return it == attributes_.end() ? BarItemTextAttributes{} : it->second;
    }
    void setTitleTextAttributes(BarItemTextAttributes attributes, ControlState state) {
        attributes_[state] = std::move(attributes);
    }

  private:
    std::string title_;
    std::optional<Image> image_;
    bool enabled_ = true;
    int tag_ = 0;
    std::map<ControlState, BarItemTextAttributes> attributes_;
};

}  // namespace ui
