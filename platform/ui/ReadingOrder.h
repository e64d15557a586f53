#pragma once

#include <vector>

namespace ui {

class View;

// Puts views in the order a person reads them on screen: top to bottom, then left to right along a
// line, whatever their order among subviews (a table puts each new cell beneath the others).
void sortInReadingOrder(std::vector<View*>& views);

}  // namespace ui
