#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

// Equal-width segments with titles; a tap selects one and sends ValueChanged (a tap on the selected
// one sends nothing). Selecting in code sends nothing.
class SegmentedControl : public Control {
  public:
    static constexpr int kNoSegment = -1;
    static std::shared_ptr<SegmentedControl> make(std::vector<std::string> items,
                                                  const gfx::Rect& frame = {});
    explicit SegmentedControl(std::vector<std::string> items, const gfx::Rect& frame = {});

    size_t numberOfSegments() const { return titles_.size(); }
    const std::string& titleForSegment(size_t index) const { return titles_.at(index); }
    void setTitle(std::string title, size_t index);
    void insertSegment(std::string title, size_t index);
    void removeSegment(size_t index);

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    // The segment under a point in the control's coordinates.
    int segmentAt(const gfx::Point& point) const;

  protected:
    void endTracking(const gfx::Point& point) override;

  private:
    std::vector<std::string> titles_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
};

}  // namespace ui
