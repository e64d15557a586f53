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

void Pasteboard::setString(std::optional<std::string> text) {
    string_ = std::move(text);
    if (string_) image_.reset();
}

void Pasteboard::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    if (image_) string_.reset();
}

}  // namespace ui
