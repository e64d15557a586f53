#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/AdClient.h"
#include "platform/ui/View.h"

namespace tvk {

// The splash advertisement of the launch screen, asked for only while the configuration allows
// advertisements. Its host hears yes when the splash is on screen and no when it failed, was closed or
// is not allowed; the answer always comes later, never inside the call.
class MBaiduAd : public sdk::SplashAdDelegate, public std::enable_shared_from_this<MBaiduAd> {
  public:
    using SplashCompletion = std::function<void(bool shown)>;

    static std::shared_ptr<MBaiduAd> instance();
    static void startAdSplashWithView(const std::shared_ptr<ui::View>& container,
                                      SplashCompletion completion);

    void startAdSplash(const std::shared_ptr<ui::View>& container, SplashCompletion completion);
    const std::shared_ptr<sdk::SplashAd>& splash() const { return splash_; }

    std::string publisherId() override;
    void splashPresented(sdk::SplashAd& splash) override;
    void splashFailed(sdk::SplashAd& splash, const base::Error& error) override;
    void splashDismissed(sdk::SplashAd& splash) override;

  private:
    void answer(bool shown);

    SplashCompletion splashCompletionBlock_;
    std::shared_ptr<sdk::SplashAd> splash_;
};

// Whether the configuration cached at the previous run (or this run's, once it came) allows advertisements.
bool displayAllAd();

}  // namespace tvk
