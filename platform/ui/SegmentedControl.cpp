/*
 * Keeps the titles of equal-width segments and one selected index, which is kNoSegment (-1) when
 * nothing is selected. Inserting or removing a title shifts the selected index so it stays on the
 * same title, or clears it when that title goes. A finished touch maps its x position to a
 * segment, updates the selection and sends ValueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include <cmath>

namespace ui {

std::shared_ptr<SegmentedControl> SegmentedControl::make(std::vector<std::string> items,
                                                         const gfx::Rect& frame) {
    return std::make_shared<SegmentedControl>(std::move(items), frame);
}

SegmentedControl::SegmentedControl(std::vector<std::string> items, const gfx::Rect& frame)
    : Control(frame), titles_(std::move(items)) {}

void SegmentedControl::setTitle(std::string title, size_t index) {
    if (index < titles_.size()) titles_[index] = std::move(title);
}

void SegmentedControl::insertSegment(std::string title, size_t index) {
    index = std::min(index, titles_.size());
    titles_.insert(titles_.begin() + index, std::move(title));
    // Segments from the insertion point onward move right and the selection follows them: selected
    // 2, insert at 1 gives 3; kNoSegment never passes the test.
    if (selected_ >= int(index)) ++selected_;
}

void SegmentedControl::removeSegment(size_t index) {
    if (index >= titles_.size()) return;
    titles_.erase(titles_.begin() + index);
    if (selected_ == int(index)) {
        selected_ = kNoSegment;
    } else if (selected_ > int(index)) {
        --selected_;
    }
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < int(titles_.size()) ? index : kNoSegment;
    setNeedsDisplay();
}

int SegmentedControl::segmentAt(const gfx::Point& point) const {
    if (titles_.empty() || !pointInside(point)) return kNoSegment;
    double width = bounds().width() / titles_.size();
    // Width 300 with 3 titles gives 100 each, so x = 250 floors to segment 2; the min holds a
    // point on the right edge to the last segment.
    return std::min(int(titles_.size()) - 1, int(std::floor(point.x / width)));
}

void SegmentedControl::endTracking(const gfx::Point& point) {
    int index = segmentAt(point);
    // A momentary control clears its selection at once, so every tap sends ValueChanged, even on
    // the same segment.
    if (index == kNoSegment || (index == selected_ && !momentary_)) return;
    selected_ = momentary_ ? kNoSegment : index;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
