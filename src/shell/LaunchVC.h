#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// The launch screen: the launch image, the splash advertisement's container with the copyright band,
// and a skip button shown while a splash is on screen. Done at the first "no" of the splash gate or at
// a tap on skip, whichever comes first.
class LaunchVC : public ui::ViewController {
  public:
    static constexpr const char* kSkipTitle = "跳过";
    static constexpr const char* kCopyright = "© 2026 Tovika";
    static constexpr double kCopyrightBand = 93;

    const std::shared_ptr<ui::View>& launchAdView() const { return launchAdView_; }
    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
    void setLaunchCompletionBlock(std::function<void()> block) { launchCompletionBlock_ = std::move(block); }

    void viewDidLoad() override;
    void passButtonTouched();

  private:
    void runCompletion();

    std::shared_ptr<ui::View> launchAdView_;
    std::shared_ptr<ui::Button> skipButton_;
    std::function<void()> launchCompletionBlock_;
};

}  // namespace tvk
