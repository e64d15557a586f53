#pragma once

#include <string>

#include "platform/gfx/Canvas.h"

namespace ui {

class ActivityIndicatorView;
class BarButtonItem;
class BarItemView;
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
void drawNavigationBarTitle(gfx::Canvas& canvas, const NavigationBar& bar);
void drawTabBar(gfx::Canvas& canvas, const TabBar& bar);
void drawToolbar(gfx::Canvas& canvas, const Toolbar& bar);
// An item, the back button or a tab, in the colours of the bar it is in.
void drawBarItemView(gfx::Canvas& canvas, const BarItemView& view);

// The simulated keyboard's panel and key caps filling its frame.
void drawKeyboard(gfx::Canvas& canvas, const gfx::Rect& frame);

// Bar layout: the words and width of an item, and the back button's width for a title.
inline constexpr double kBarMargin = 8;
inline constexpr double kBarItemGap = 8;
std::string barButtonItemTitle(const BarButtonItem& item);
double barButtonItemWidth(const BarButtonItem& item);
double backButtonWidth(const std::string& title, double barWidth);

}  // namespace render
}  // namespace ui
