#include "platform/ui/ReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/View.h"

namespace ui {

void sortInReadingOrder(std::vector<View*>& views) {
    // Where each shows in the window; tops rounded to whole points, so fields of one line stay a line.
    auto place = [](View* view) {
        const gfx::Rect shown = view->convertRectToView(view->bounds(), nullptr);
        return std::pair{std::round(shown.minY()), shown.minX()};
    };
    std::stable_sort(views.begin(), views.end(), [&](View* a, View* b) { return place(a) < place(b); });
}

}  // namespace ui
