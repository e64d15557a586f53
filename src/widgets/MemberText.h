#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gfx/AttributedString.h"
#include "platform/ui/Label.h"

namespace tvk {

// Text from another member, such as a nickname, is drawn isolated: its own direction and controls
// then move and reorder nothing but itself, neither the app's words and amounts beside it nor the
// label's alignment, and its line breaks are drawn as spaces, so that it stays on the line it stands
// in. The texts themselves stay as they are.

// Shows the member's text alone in the label.
void setMemberText(ui::Label& label, std::string text);

// Marks the member's text that starts at `location` (UTF-16 units) of a styled text.
void markMemberText(gfx::AttributedString& text, size_t location, std::string_view memberText);

}  // namespace tvk
