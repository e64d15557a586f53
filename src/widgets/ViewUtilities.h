#pragma once

#include <memory>

#include "platform/gfx/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Nib.h"
#include "platform/ui/View.h"

namespace tvk {

// Rounded corners: clips to the bounds, with a border of the given width and colour (none by default)
// and a shadow path of the current bounds.
void mxc_setRadius(ui::View& view, double radius, double borderWidth = 0,
                   gfx::Color borderColor = gfx::Color::clear());

// The view of class T from the interface file named after the class (T::kClassName): its first
// top-level view of that class, or nothing when the file is missing or holds none.
template <class T>
std::shared_ptr<T> xibView() {
    return ui::Nib::loadView<T>(T::kClassName);
}

// A label in the system font of `size`, in `colour`, of at most `lines` lines (0: as many as it needs).
std::shared_ptr<ui::Label> makeLabel(double size, gfx::Color colour, int lines = 1,
                                     gfx::TextAlignment alignment = gfx::TextAlignment::Natural);

// Hides the bar's bottom hairline: every image view inside the image views among its subviews.
void hideBottomLine(ui::NavigationBar& bar);

}  // namespace tvk
