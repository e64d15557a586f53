/*
 * Keeps one text or one image, writing text through to an installed clipboard and reading text
 * back from it. general() makes a single instance, which the test reset replaces with an empty
 * pasteboard that has no clipboard.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/base/Testing.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard* board = [] {
        auto* b = new Pasteboard();
        base::testing::registerReset([b] { *b = Pasteboard(); });
        return b;
    }();
    return *board;
}

std::optional<std::string> Pasteboard::string() const {
    if (!clipboard_) return string_;
    auto text = clipboard_->text();
    // An empty clipboard text reads as no text, which matches what setString(nullopt) writes.
    if (text && text->empty()) return std::nullopt;
    return text;
}

void Pasteboard::setString(std::optional<std::string> text) {
    string_ = std::move(text);
    if (string_) image_.reset();
    if (clipboard_) clipboard_->setText(string_.value_or(""));
}

void Pasteboard::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    if (!image_) return;
    string_.reset();
    // The desktop's clipboard carries text only: it is emptied rather than left holding older text.
    if (clipboard_) clipboard_->setText("");
}

}  // namespace ui
