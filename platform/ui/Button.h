/*
 * Declares a button control that keeps a title, attributed title, title colour, image and
 * background image per control state, with inset and alignment settings for placing its content.
 * Values live in per-state maps; find and lookup resolve a state to its own entry or the normal
 * state's, and every read goes through them. The content setters and the state overrides refresh
 * the title label and image view that the button owns as subviews, while the inset and alignment
 * setters only request layout.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// Custom draws its title white by default; System uses its tint, light gray when disabled, and a
// smaller font.
enum class ButtonType { Custom, System };
// Fill behaves like Left horizontally, since layout never stretches the parts across.
enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A control with a title, an image and a background image per state. A state without a value of its
// own shows the normal state's. The title label and image view are subviews that layout fills in.
class Button : public Control {
  public:
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> make(const gfx::Rect& frame, ButtonType type = ButtonType::Custom);
    // Builds the label and image view as subviews, so both exist for the whole life of the button.
    explicit Button(const gfx::Rect& frame = {}, ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setAttributedTitle(std::optional<gfx::AttributedString> title, ControlState state);
    std::optional<gfx::AttributedString> attributedTitleForState(ControlState state) const;
    void setTitleColor(std::optional<gfx::Color> color, ControlState state);
    std::optional<gfx::Color> titleColorForState(ControlState state) const;
    void setImage(std::optional<Image> image, ControlState state);
    std::optional<Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::optional<Image> image, ControlState state);
    std::optional<Image> backgroundImageForState(ControlState state) const;

    // The values for the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    gfx::Color currentTitleColor() const;
    std::optional<Image> currentImage() const { return imageForState(state()); }
    // The button's own copy (null for none), so the pixels decoded to draw it stay with the button.
    const Image* currentBackgroundImage() const { return find(backgroundImages_, state()); }

    // Layout and updateContent overwrite the frame, text, colour, hidden flag and image of these
    // subviews, so changes made on them directly can be replaced.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    const gfx::EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const gfx::EdgeInsets& insets);
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

    // Each calls Control's version, then refreshes content for the new state.
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    void layoutSubviews() override;
    gfx::Size sizeThatFits(const gfx::Size& size) const override;

  private:
    // The value for the state, else the normal state's.
    template <class T>
    static const T* find(const std::map<ControlState, T>& values, ControlState state) {
        // Only an exact key matches. A state without its own entry falls straight back to normal,
        // and null means neither exists.
        auto it = values.find(state);
        if (it == values.end()) it = values.find(ControlStateNormal);
        return it == values.end() ? nullptr : &it->second;
    }
    template <class T>
    static std::optional<T> lookup(const std::map<ControlState, T>& values, ControlState state) {
        // Copies the value out, so callers keep it unchanged by later setters.
        const T* value = find(values, state);
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    void updateContent();
    gfx::Size titleSize() const;

    ButtonType type_;
    std::map<ControlState, std::string> titles_;
    // Read before titles_ whenever a title is asked for, so an attributed title hides a plain one.
    std::map<ControlState, gfx::AttributedString> attributedTitles_;
    std::map<ControlState, gfx::Color> titleColors_;
    std::map<ControlState, Image> images_;
    std::map<ControlState, Image> backgroundImages_;
    // Made and added as subviews in the constructor, and never reassigned.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    gfx::EdgeInsets contentEdgeInsets_;
    gfx::EdgeInsets titleEdgeInsets_;
    gfx::EdgeInsets imageEdgeInsets_;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::Center;
    bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace ui
