#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

namespace ui {

class View;

// Draws view trees with the graphics layer: each view's presentation values (running animations
// included), background, corner radius, mask, clipping, alpha, its own content (labels, image views,
// buttons' background images, text fields with their placeholder, text views, spinners, sliders,
// segmented and page controls, pickers, bars and their items, drawRect) and subviews, then its
// border on top, as layers composite.
class ViewRenderer {
  public:
    // Draws the view where it sits in its superview's bounds coordinates on the canvas.
    static void draw(gfx::Canvas& canvas, const View& view);
    // Draws the view's own bounds (its frame and transform left out) at the canvas origin.
    static void drawContents(gfx::Canvas& canvas, const View& view);

    // The view's contents, with the keyboard and status bar over a key window, on a canvas of its
    // bounds size: every pixel is set anew, whatever the canvas held (over black when `opaque`).
    static void render(gfx::Canvas& canvas, const View& view, bool opaque);
    // The view and its subtree as an image of its bounds size, after a pending layout.
    static gfx::Image snapshot(View& view, double scale, bool opaque = false);
    // At the main screen's scale.
    static gfx::Image snapshot(View& view);
    // At the main screen's scale, with a sliding keyboard where it is going rather than where it is
    // now: the screen behind a popup, without a keyboard that is going away.
    static gfx::Image settledSnapshot(View& view);

    // The canvas a drawRect override draws into; only set while a drawing pass runs.
    static gfx::Canvas* currentCanvas();
};

// Renders the view to <name>.png under the build folder's screenshots, for a person to look at.
std::optional<std::filesystem::path> writeScreenshot(View& view, const std::string& name);

}  // namespace ui
