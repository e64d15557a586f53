#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// The first-run welcome pages: three full-page images, page dots, and "开始使用" on the last page.
class WelcomeVC : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static constexpr int kPageCount = 3;
    static constexpr const char* kStartTitle = "开始使用";

    // "welcome<n>", or "welcome<n>-667h" on a screen of exactly 375 × 667 points.
    static std::string imageNameWithIndex(int index);
    std::optional<ui::Image> imageWithIndex(int index) const;

    void viewDidLoad() override;
    void showIntroWithCrossDissolve();
    // The finish button: the pages go away without animation, the tab frame below is in use.
    void introDidFinish();

    const std::shared_ptr<ui::ScrollView>& pagesView() const { return pages_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    std::shared_ptr<ui::View> intro_;
    std::shared_ptr<ui::ScrollView> pages_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::Button> startButton_;
};

}  // namespace tvk
