#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/IntroView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// The first-run welcome pages: three full-page images, page dots, and "开始使用" on the last page.
class WelcomeVC : public ui::ViewController, public ui::IntroViewDelegate {
  public:
    static constexpr int kPageCount = 3;
    static constexpr const char* kStartTitle = "开始使用";

    // "welcome<n>", or "welcome<n>-667h" on a screen of exactly 375 × 667 points.
    static std::string imageNameWithIndex(int index);
    std::optional<ui::Image> imageWithIndex(int index) const;

    void viewDidLoad() override;
    void showIntroWithCrossDissolve();
    // The pages are done: they go away without animation and the tab frame below is in use.
    void introDidFinish(ui::IntroView& intro) override;

    const std::shared_ptr<ui::IntroView>& introView() const { return intro_; }

  private:
    std::shared_ptr<ui::IntroView> intro_;
};

}  // namespace tvk
