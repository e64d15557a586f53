#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class IntroView;

class IntroViewDelegate {
  public:
    virtual ~IntroViewDelegate() = default;
    // The member finished the pages; the view has faded out and left its superview.
    virtual void introDidFinish(IntroView& intro) {}
    virtual void introDidChangePage(IntroView& intro, size_t page) {}
};

// One page of an intro: a title icon view (often a full-page image view) over a background colour.
struct IntroPage {
    std::shared_ptr<View> titleIconView;
    std::optional<gfx::Color> backgroundColor;
};

// First-run welcome pages: the pages side by side in a paging scroll view, page dots at the bottom,
// and a finish button that shows on the last page only. The icon keeps its size, centred across the
// page at its own y. Its look (dots' colours, the button's title, colours and frame) is the app's.
class IntroView : public View, public ScrollViewDelegate {
  public:
    static std::shared_ptr<IntroView> make(const gfx::Rect& frame, std::vector<IntroPage> pages);
    IntroView(const gfx::Rect& frame, std::vector<IntroPage> pages);

    std::weak_ptr<IntroViewDelegate> delegate;

    size_t pageCount() const { return pages_.size(); }
    size_t currentPageIndex() const { return current_; }
    void scrollToPageForIndex(size_t index, bool animated);

    ScrollView& scrollView() { return *scrollView_; }
    PageControl& pageControl() { return *pageControl_; }
    Button& finishButton() { return *finishButton_; }

    // Adds itself to the view, filling it, fading in over the duration.
    void showInView(View& view, base::TimeInterval duration);
    // Fades out, leaves the superview and tells the delegate (the finish button's action).
    void hideWithFadeOutDuration(base::TimeInterval duration);

    void layoutSubviews() override;
    void scrollViewDidScroll(ScrollView& scrollView) override;

  private:
    void pageDotsChanged();
    void finishTapped();
    void setCurrentPage(size_t page);

    std::vector<IntroPage> pages_;
    std::vector<std::shared_ptr<View>> pageViews_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<PageControl> pageControl_;
    std::shared_ptr<Button> finishButton_;
    size_t current_ = 0;
    bool finishing_ = false;
};

}  // namespace ui
