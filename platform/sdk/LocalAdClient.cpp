/*
 * The ad client used until another is installed: every splash load and every native request ends
 * in noAdError, delivered through notifyLater and never inside the call.
 */
#include "platform/sdk/LocalAdClient.h"

namespace sdk {

namespace {

class LocalSplashAd : public SplashAd {
  public:
    // The container is not used; nothing is shown.
    void loadAndDisplay(std::shared_ptr<ui::View> container) override {
        notifyLater(
            [](SplashAdDelegate& delegate, SplashAd& splash) { delegate.splashFailed(splash, noAdError()); });
    }
};

class LocalNativeAd : public NativeAd {
  public:
    void requestNativeAds() override {
        notifyLater(
            [](NativeAdDelegate& delegate, NativeAd& ad) { delegate.nativeAdsFailed(ad, noAdError()); });
    }
};

}  // namespace

std::shared_ptr<SplashAd> LocalAdClient::makeSplash() { return std::make_shared<LocalSplashAd>(); }

std::shared_ptr<NativeAd> LocalAdClient::makeNativeAd() { return std::make_shared<LocalNativeAd>(); }

}  // namespace sdk
