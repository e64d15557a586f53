/*
 * Keeps the current page inside the page count and turns a tap released inside the control into a
 * one-page step.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
    // With no pages the range is 0..0, so the current page stays 0.
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::endTracking(const gfx::Point& point) {
    if (!pointInside(point) || pages_ < 2) return;
    int page = point.x >= bounds().midX() ? current_ + 1 : current_ - 1;
    page = std::clamp(page, 0, pages_ - 1);
    if (page == current_) return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
