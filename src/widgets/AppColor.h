#pragma once

#include <string_view>

#include "platform/gfx/Color.h"

namespace tvk {

// Colours from "#RRGGBB" / "0XRRGGBB" text (clear when the text is not six hex digits after the
// prefix), and the application palette.
gfx::Color colorWithHexString(std::string_view text);

// The accent colour.
gfx::Color tabBarTintColor();
// The background grey.
gfx::Color lightLightGrayColor();
// The text colour.
gfx::Color lessBlackColor();

}  // namespace tvk
