#pragma once

#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Image.h"

namespace ui {

class View;

namespace render {

// The platform's default tint.
inline constexpr gfx::Color kSystemBlue = gfx::Color::rgb255(0, 122, 255);
inline constexpr gfx::Color kDestructiveRed = gfx::Color::rgb255(255, 59, 48);
// Bars and dialogs: the light bar fill, the hairlines and the greyed-out items.
inline constexpr gfx::Color kBarFill = gfx::Color::rgb255(247, 247, 247);
inline constexpr gfx::Color kHairline = gfx::Color::rgba(0, 0, 0, 0.3);
inline constexpr gfx::Color kInactiveGray = gfx::Color::rgb255(146, 146, 146);
// Alerts and sheets: the dimming over the window, the box fill and its hairlines, its corners, and
// for sheets the margin around the boxes and the height of a row.
inline constexpr gfx::Color kDialogDimming = gfx::Color::rgba(0, 0, 0, 0.4);
inline constexpr gfx::Color kDialogFill = gfx::Color::white(0.97, 1);
inline constexpr gfx::Color kDialogHairline = gfx::Color::white(0.8, 1);
inline constexpr double kDialogCornerRadius = 13;
inline constexpr double kSheetMargin = 8;
inline constexpr double kSheetRowHeight = 57;

// The tint a view shows: its own, else the nearest ancestor's, else the platform blue.
gfx::Color effectiveTint(const View& view);

// The image's pixels stretched into the rectangle (nine parts when it is resizable).
void drawPicture(gfx::Canvas& canvas, const Image& image, const gfx::Rect& rect);
// As bars show item images: the shape of the image filled with the tint, unless it asks to stay
// in its own colours.
void drawTemplatePicture(gfx::Canvas& canvas, const Image& image, const gfx::Rect& rect, gfx::Color tint);

// Text vertically centred in a rectangle, clipped to it, at most `lines` lines (0: any), laid out
// through the cache so that unchanged text is not laid out again.
void drawCentredText(gfx::Canvas& canvas, gfx::TextLayoutCache& layouts, const gfx::AttributedString& text,
                     const gfx::TextAttributes& defaults, const gfx::Rect& rect, int lines);
// One line in the rectangle, vertically centred, cut with an ellipsis when too long.
void drawTextLine(gfx::Canvas& canvas, const std::string& text, gfx::Font font, gfx::Color color,
                  const gfx::Rect& rect, gfx::TextAlignment alignment = gfx::TextAlignment::Center);
// One line's size.
gfx::Size textLineSize(const std::string& text, gfx::Font font);

// A view that sits in no tree (a bar item's custom view, a title view) drawn with its frame's
// top-left corner at the point.
void drawViewAt(gfx::Canvas& canvas, const View& view, gfx::Point origin);

}  // namespace render
}  // namespace ui
