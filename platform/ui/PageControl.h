#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

// Dots for pages; a tap on the right half goes one page on, on the left half one page back, and sends
// ValueChanged.
class PageControl : public Control {
  public:
    static std::shared_ptr<PageControl> make(const gfx::Rect& frame = {}) {
        return std::make_shared<PageControl>(frame);
    }
    using Control::Control;

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    // Whether a drawing pass shows the dots.
    bool showsDots() const { return pages_ > 1 || (pages_ == 1 && !hidesForSinglePage_); }
    const std::optional<gfx::Color>& pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(std::optional<gfx::Color> color) { tint_ = std::move(color); }
    const std::optional<gfx::Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> color) {
        currentTint_ = std::move(color);
    }

    gfx::Size sizeForNumberOfPages(int pages) const { return {pages > 0 ? pages * 16.0 - 9 : 0, 37}; }

  protected:
    void endTracking(const gfx::Point& point) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<gfx::Color> tint_;
    std::optional<gfx::Color> currentTint_;
};

}  // namespace ui
