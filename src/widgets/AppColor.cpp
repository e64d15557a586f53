/*
 * Parses colour text through gfx::Color, uses clear when the parse fails, and builds the palette
 * from that.
 */
#include "widgets/AppColor.h"

namespace tvk {

gfx::Color colorWithHexString(std::string_view text) {
    return gfx::Color::fromHexString(text).value_or(gfx::Color::clear());
}

gfx::Color tabBarTintColor() { return colorWithHexString("#FF8000"); }

gfx::Color lightLightGrayColor() { return colorWithHexString("#eeeeee"); }

gfx::Color lessBlackColor() { return colorWithHexString("#333333"); }

}  // namespace tvk
