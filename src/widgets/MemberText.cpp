/*
 * Applies the isolation attribute to a label's whole text, or to one range of a styled text
 * measured in UTF-16 units.
 */
#include "widgets/MemberText.h"

#include <utility>

#include "platform/base/Utf8.h"

namespace tvk {

void setMemberText(ui::Label& label, std::string text) {
    label.setAttributedText(gfx::AttributedString(std::move(text), {.isolated = true}));
}

void markMemberText(gfx::AttributedString& text, size_t location, std::string_view memberText) {
    text.addAttributes({.isolated = true}, location, base::utf16Length(memberText));
}

}  // namespace tvk
