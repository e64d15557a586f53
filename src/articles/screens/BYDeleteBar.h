#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace tvk {

// The open channel editor's title bar: "我的频道", the drag hint and the edit-mode switch.
class BYDeleteBar : public ui::View {
  public:
    static std::shared_ptr<BYDeleteBar> make(const gfx::Rect& frame);
    explicit BYDeleteBar(const gfx::Rect& frame);

    bool selectedSortButton() const { return selectedSortButton_; }
    // The observer hears a change.
    void setSelectedSortButton(bool selected);
    // The same without telling the observer, so two switches that follow each other do not loop.
    void setSelectedSortButtonForInterruptObserverCycle(bool selected);
    // Hears every change of the switch made through setSelectedSortButton.
    std::function<void(bool)> selectedSortButtonDidChange;

    const std::shared_ptr<ui::Label>& hitText() const { return hitText_; }
    const std::shared_ptr<ui::Button>& sortBtn() const { return sortBtn_; }

  private:
    void sortBtnClick();
    void update(bool selected);

    bool selectedSortButton_ = false;
    std::shared_ptr<ui::Label> hitText_;
    std::shared_ptr<ui::Button> sortBtn_;
};

}  // namespace tvk
