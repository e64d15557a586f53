#pragma once

#include "platform/gfx/Canvas.h"

namespace ui {

class ActivityIndicatorView;
class NavigationBar;
class PageControl;
class PickerView;
class SegmentedControl;
class Slider;
class TabBar;
class TableViewCell;
class TextView;
class Toolbar;
class Window;

namespace render {

// Each kind's own look, in the view's bounds coordinates, read from its state.
void drawTextView(gfx::Canvas& canvas, const TextView& view);
void drawActivityIndicator(gfx::Canvas& canvas, const ActivityIndicatorView& view);
void drawSlider(gfx::Canvas& canvas, const Slider& slider);
void drawSegmentedControl(gfx::Canvas& canvas, const SegmentedControl& control);
void drawPageControl(gfx::Canvas& canvas, const PageControl& control);
void drawPickerView(gfx::Canvas& canvas, const PickerView& picker);

// A selected or highlighted cell's grey under its content; its accessory over it.
void drawCellSelection(gfx::Canvas& canvas, const TableViewCell& cell);
void drawCellAccessory(gfx::Canvas& canvas, const TableViewCell& cell);

// Bars draw their fill under their subviews (the navigation bar's background image view and
// hairline are subviews) and their title and items over them.
void drawNavigationBarFill(gfx::Canvas& canvas, const NavigationBar& bar);
void drawNavigationBarItems(gfx::Canvas& canvas, const NavigationBar& bar);
void drawTabBar(gfx::Canvas& canvas, const TabBar& bar);
void drawToolbar(gfx::Canvas& canvas, const Toolbar& bar);

// The shown system alerts and action sheets over a dimmed window, as the platform puts them in front.
void drawShownDialogs(gfx::Canvas& canvas, const Window& window);

}  // namespace render
}  // namespace ui
