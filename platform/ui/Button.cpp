/*
 * Implements the button's per-state values and their layout. Each setter stores or erases a value
 * in its per-state map and calls updateContent. updateContent reads the values for the current
 * state into the title label and image view, hides whichever is empty, and asks for layout and
 * display. The enabled, selected and highlighted setters do the same after the control's state
 * changes. layoutSubviews places the image and title side by side inside the content insets, and
 * sizeThatFits reports their natural size.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Button> Button::make(ButtonType type) { return std::make_shared<Button>(gfx::Rect{}, type); }

std::shared_ptr<Button> Button::make(const gfx::Rect& frame, ButtonType type) {
    return std::make_shared<Button>(frame, type);
}

// System buttons use a 15-point system font, custom ones 18. Both subviews start hidden until
// updateContent gives them content; the title label is added last, so it sits above the image
// view.
Button::Button(const gfx::Rect& frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(Label::make()), imageView_(ImageView::make()) {
    titleLabel_->setFont(gfx::Font::systemFont(type == ButtonType::System ? 15 : 18));
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
}

// A null title erases the state's entry, so that state falls back to the normal title again.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    updateContent();
}

// An attributed title wins over a plain title set for this very state, even when the attributed
// one is the normal state's, reached by fallback.
std::optional<std::string> Button::titleForState(ControlState state) const {
    if (auto styled = lookup(attributedTitles_, state)) return styled->string();
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<gfx::AttributedString> title, ControlState state) {
    if (title) {
        attributedTitles_[state] = std::move(*title);
    } else {
        attributedTitles_.erase(state);
    }
    updateContent();
}

std::optional<gfx::AttributedString> Button::attributedTitleForState(ControlState state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<gfx::Color> color, ControlState state) {
    if (color) {
        titleColors_[state] = *color;
    } else {
        titleColors_.erase(state);
    }
    updateContent();
}

std::optional<gfx::Color> Button::titleColorForState(ControlState state) const {
    return lookup(titleColors_, state);
}

// The order is a colour set for the state or for normal; then, for a system button, its tint (the
// built-in default when none) or light gray when disabled; otherwise white.
gfx::Color Button::currentTitleColor() const {
    if (auto c = titleColorForState(state())) return *c;
    if (type_ == ButtonType::System) {
        gfx::Color tint = tintColor().value_or(gfx::Color::rgb(0, 122 / 255.0, 1));
        return isEnabled() ? tint : gfx::Color::lightGray();
    }
    return gfx::Color::white();
}

void Button::setImage(std::optional<Image> image, ControlState state) {
    if (image) {
        images_[state] = std::move(*image);
    } else {
        images_.erase(state);
    }
    updateContent();
}

std::optional<Image> Button::imageForState(ControlState state) const { return lookup(images_, state); }

void Button::setBackgroundImage(std::optional<Image> image, ControlState state) {
    if (image) {
        backgroundImages_[state] = std::move(*image);
    } else {
        backgroundImages_.erase(state);
    }
    updateContent();
}

std::optional<Image> Button::backgroundImageForState(ControlState state) const {
    return lookup(backgroundImages_, state);
}

// Insets and alignments only change placement, so these setters just ask for layout rather than
// refreshing content.
void Button::setContentEdgeInsets(const gfx::EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const gfx::EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const gfx::EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    horizontal_ = a;
    setNeedsLayout();
}

void Button::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vertical_ = a;
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    updateContent();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    updateContent();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    updateContent();
}

// Must run after any change to the state or to per-state values. It reads state() once, so the
// title, colour and image all come from the same state. An empty title, plain or attributed, hides
// the label.
void Button::updateContent() {
    ControlState s = state();
    if (auto styled = attributedTitleForState(s)) {
        titleLabel_->setAttributedText(*styled);
    } else {
        titleLabel_->setText(titleForState(s).value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(imageForState(s));
    imageView_->setHidden(!imageView_->image());
    setNeedsLayout();
    setNeedsDisplay();
}

gfx::Size Button::titleSize() const {
    // An empty title measures zero, so an image-only button gets no title width in layout or in
    // sizeThatFits.
    if (titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits({0, 0});
}

void Button::layoutSubviews() {
    gfx::Rect content = bounds().inset(contentEdgeInsets_);
    gfx::Size image = imageView_->image() ? imageView_->image()->size() : gfx::Size{};
    // A picture larger than the button (a downloaded avatar) shrinks to fit, keeping its shape.
    const bool shrunk = image.width > content.width() || image.height > content.height();
    if (shrunk) {
        // The smaller ratio keeps the shape: a 100x50 image in 40x40 content scales by 0.4 to
        // 40x20. Clamping at zero keeps content made negative by large insets from giving a
        // negative size.
        const double scale =
            std::max(0.0, std::min(content.width() / image.width, content.height() / image.height));
        image = {image.width * scale, image.height * scale};
    }
    imageView_->setContentMode(shrunk ? ContentMode::ScaleAspectFit : ContentMode::Center);
    gfx::Size title = titleSize();
    // The title gets only the width the image leaves: 80-wide content with a 30-wide image caps
    // the title at 50.
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double total = image.width + title.width;
    double x = content.minX();
    // Left and Fill both start at the content's left edge; Fill does not stretch the parts across.
    switch (horizontal_) {
        case ContentHorizontalAlignment::Center:
            x = content.midX() - total / 2;
            break;
        case ContentHorizontalAlignment::Right:
            x = content.maxX() - total;
            break;
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill:
            break;
    }
    // Vertical placement per part: Center centres on the content, Top and Bottom pin to an edge,
    // and Fill pins to the top and takes the full content height.
    auto place = [&](gfx::Size size, double left) {
        double y = content.midY() - size.height / 2;
        if (vertical_ == ContentVerticalAlignment::Top) y = content.minY();
        if (vertical_ == ContentVerticalAlignment::Bottom) y = content.maxY() - size.height;
        if (vertical_ == ContentVerticalAlignment::Fill) {
            y = content.minY();
            size.height = content.height();
        }
        return gfx::Rect{left, y, size.width, size.height};
    };
    // Edge insets move each part: a left inset pushes it right, a right inset pulls it left.
    auto shift = [](gfx::Rect r, const gfx::EdgeInsets& e) {
        // Halving makes equal opposite insets cancel: left 10 and right 0 move the part 5 to the
        // right.
        return r.offset((e.left - e.right) / 2, (e.top - e.bottom) / 2);
    };
    imageView_->setFrame(shift(place(image, x), imageEdgeInsets_));
    // The title starts where the image ends, so with no image it starts at x.
    titleLabel_->setFrame(shift(place(title, x + image.width), titleEdgeInsets_));
}

// The size argument is ignored. The result is the unshrunk image and the title side by side plus
// the content insets; title and image edge insets add nothing.
gfx::Size Button::sizeThatFits(const gfx::Size& size) const {
    gfx::Size image = imageView_->image() ? imageView_->image()->size() : gfx::Size{};
    gfx::Size title = titleSize();
    const auto& c = contentEdgeInsets_;
    return {image.width + title.width + c.left + c.right,
            std::max(image.height, title.height) + c.top + c.bottom};
}

}  // namespace ui
