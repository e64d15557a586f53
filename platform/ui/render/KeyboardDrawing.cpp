/*
 * Draws the simulated keyboard: a panel fill, three centred rows of letter keys, shift and delete
 * beside the last row, and a bottom row of number switch, space bar and return. drawKeyboard
 * derives one key width from the frame so that ten keys and nine gaps fill the width inside the
 * side margins. Every wider key is a multiple of that width. Each key is a shadow and a fill drawn
 * by drawCap, with a label drawn through drawTextLine or a stroked outline on top.
 */
#include <array>
#include <string>

#include "platform/gfx/Path.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui::render {
namespace {

constexpr gfx::Color kPanel = gfx::Color::rgb255(209, 212, 217);
constexpr gfx::Color kLetterKey = gfx::Color::white();
constexpr gfx::Color kFunctionKey = gfx::Color::rgb255(171, 178, 189);
constexpr gfx::Color kKeyShadow = gfx::Color::rgb255(136, 138, 142);
constexpr gfx::Color kInk = gfx::Color::black();

constexpr double kSideMargin = 3;
constexpr double kKeyGap = 6;
constexpr double kTopMargin = 8;
constexpr double kKeyHeight = 42;
constexpr double kRowGap = 11;

void drawCap(gfx::Canvas& canvas, const gfx::Rect& key, gfx::Color fill) {
    // The shadow is the same rounded shape one point lower, drawn first so that the cap covers all
    // of it but a 1-point strip along the bottom.
    canvas.fill(gfx::Path::roundedRect({key.minX(), key.minY() + 1, key.width(), key.height()}, 5),
                kKeyShadow);
    canvas.fill(gfx::Path::roundedRect(key, 5), fill);
}

void drawLetterKey(gfx::Canvas& canvas, const gfx::Rect& key, const std::string& letter) {
    drawCap(canvas, key, kLetterKey);
    // The letter's box sits one point above the cap.
    drawTextLine(canvas, letter, gfx::Font::systemFont(22), kInk,
                 {key.minX(), key.minY() - 1, key.width(), key.height()});
}

void drawWordKey(gfx::Canvas& canvas, const gfx::Rect& key, gfx::Color fill, const std::string& word) {
    drawCap(canvas, key, fill);
    drawTextLine(canvas, word, gfx::Font::systemFont(16), kInk, key);
}

// An outlined arrow pointing up.
void drawShiftKey(gfx::Canvas& canvas, const gfx::Rect& key) {
    drawCap(canvas, key, kFunctionKey);
    const double x = key.midX(), y = key.midY();
    gfx::Path arrow;
    // The arrow spans 18 points across and 17 down about the centre: a head from y-9 to y+1, then
    // a stem 8 wide down to y+8.
    arrow.moveTo({x, y - 9});
    arrow.lineTo({x + 9, y + 1});
    arrow.lineTo({x + 4, y + 1});
    arrow.lineTo({x + 4, y + 8});
    arrow.lineTo({x - 4, y + 8});
    arrow.lineTo({x - 4, y + 1});
    arrow.lineTo({x - 9, y + 1});
    arrow.close();
    canvas.stroke(arrow, kInk, 1.3);
}

// An outlined tag pointing left with a cross in it.
void drawDeleteKey(gfx::Canvas& canvas, const gfx::Rect& key) {
    drawCap(canvas, key, kFunctionKey);
    const double x = key.midX(), y = key.midY();
    gfx::Path tag;
    // The tag's point is at the left, 22 wide and 14 high overall; the cross sits right of centre,
    // in the tag's body.
    tag.moveTo({x - 11, y});
    tag.lineTo({x - 5, y - 7});
    tag.lineTo({x + 11, y - 7});
    tag.lineTo({x + 11, y + 7});
    tag.lineTo({x - 5, y + 7});
    tag.close();
    canvas.stroke(tag, kInk, 1.3);
    gfx::Path cross;
    cross.moveTo({x - 1, y - 3.5});
    cross.lineTo({x + 6, y + 3.5});
    cross.moveTo({x + 6, y - 3.5});
    cross.lineTo({x - 1, y + 3.5});
    canvas.stroke(cross, kInk, 1.3);
}

}  // namespace

void drawKeyboard(gfx::Canvas& canvas, const gfx::Rect& frame) {
    canvas.fill(frame, kPanel);
    // Ten keys and nine gaps fill the width: a 320-wide frame gives (320 - 6 - 54) / 10 = 26 per
    // key and a pitch of 32.
    const double keyWidth = (frame.width() - 2 * kSideMargin - 9 * kKeyGap) / 10;
    const double pitch = keyWidth + kKeyGap;
    // Row 0 starts 8 below the frame's top, and each further row starts 53 lower.
    auto rowTop = [&](int row) { return frame.minY() + kTopMargin + row * (kKeyHeight + kRowGap); };
    // Letter rows, each centred.
    const std::array<std::string, 3> rows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 3; ++r) {
        const double count = double(rows[r].size());
        // A row of n keys spans n pitches less one gap, and half of that goes left of the
        // midpoint. Seven keys at pitch 32 span 218, starting 109 left of centre.
        double x = frame.midX() - (count * pitch - kKeyGap) / 2;
        for (char c : rows[r]) {
            drawLetterKey(canvas, {x, rowTop(r), keyWidth, kKeyHeight}, std::string(1, c));
            x += pitch;
        }
    }
    // Shift and delete flank the last letter row.
    const double wide = keyWidth * 1.3;
    // Shift is 1.3 key widths (33.8 with 26-wide keys), set against the left margin on the row of
    // zxcvbnm.
    drawShiftKey(canvas, {frame.minX() + kSideMargin, rowTop(2), wide, kKeyHeight});
    drawDeleteKey(canvas, {frame.maxX() - kSideMargin - wide, rowTop(2), wide, kKeyHeight});
    // Bottom row: the number switch, the space bar and return.
    const double sideKey = keyWidth * 2.5;
    const double top = rowTop(3);
    const gfx::Rect numbers{frame.minX() + kSideMargin, top, sideKey, kKeyHeight};
    const gfx::Rect enter{frame.maxX() - kSideMargin - sideKey, top, sideKey, kKeyHeight};
    drawWordKey(canvas, numbers, kFunctionKey, "123");
    // The space bar takes the span between the side keys less a gap on each side. With a 320-wide
    // frame and 65-wide side keys, that is 252 - 68 - 12 = 172.
    drawWordKey(canvas,
                {numbers.maxX() + kKeyGap, top, enter.minX() - numbers.maxX() - 2 * kKeyGap, kKeyHeight},
                kLetterKey, "space");
    drawWordKey(canvas, enter, kFunctionKey, "return");
}

}  // namespace ui::render
