#pragma once

#include "platform/ui/View.h"

namespace host {

// Whether something on screen animates: a view of the tree, or the keyboard sliding in or out.
bool animating(const ui::View& root);
// The same, or a list of the tree dragged or still moving on its own.
bool moving(const ui::View& root);

}  // namespace host
