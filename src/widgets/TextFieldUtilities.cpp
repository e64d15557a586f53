#include "widgets/TextFieldUtilities.h"

#include <string>

#include "platform/base/Utf8.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/TextBoundaries.h"

namespace tvk {

namespace {

// The byte length of the shortest prefix of whole composed characters holding at least `units`
// UTF-16 units.
size_t composedPrefixBytes(const std::string& s, size_t units) {
    for (size_t boundary : gfx::graphemeBoundaries(s)) {
        if (base::utf16Length(s.substr(0, boundary)) >= units) return boundary;
    }
    return s.size();
}

}  // namespace

void setLeftMargin(ui::TextField& field, double margin) {
    auto view = ui::View::make({0, 0, margin, field.bounds().height()});
    view->setBackgroundColor(gfx::Color::clear());
    field.setLeftView(view);
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
}

void limitedLength(ui::TextField& field, size_t length) {
    if (field.markedTextRange()) return;
    const std::string& text = field.text();
    if (base::utf16Length(text) <= length) return;
    field.setText(text.substr(0, composedPrefixBytes(text, length)));
}

}  // namespace tvk
