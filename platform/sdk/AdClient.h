#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Error.h"
#include "platform/sdk/NativeAdRecord.h"
#include "platform/sdk/NativeAdView.h"
#include "platform/ui/View.h"

namespace sdk {

class SplashAd;
class NativeAd;

class SplashAdDelegate {
  public:
    virtual ~SplashAdDelegate() = default;
    virtual std::string publisherId() = 0;
    virtual void splashPresented(SplashAd& splash) {}
    virtual void splashFailed(SplashAd& splash, const base::Error& error) {}
    virtual void splashDismissed(SplashAd& splash) {}
};

// A full-screen advertisement shown inside a container. Its delegate is held weakly and read when each
// callback is delivered, so a cleared delegate hears nothing more.
class SplashAd : public std::enable_shared_from_this<SplashAd> {
  public:
    virtual ~SplashAd() = default;

    void setDelegate(std::weak_ptr<SplashAdDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SplashAdDelegate> delegate() const { return delegate_.lock(); }
    const std::string& adUnitTag() const { return adUnitTag_; }
    void setAdUnitTag(std::string tag) { adUnitTag_ = std::move(tag); }
    bool canSplashClick() const { return canSplashClick_; }
    void setCanSplashClick(bool can) { canSplashClick_ = can; }

    virtual void loadAndDisplay(std::shared_ptr<ui::View> container) = 0;

  protected:
    // On a later turn of the main loop; dropped when the splash or its delegate is gone by then.
    void notifyLater(std::function<void(SplashAdDelegate&, SplashAd&)> callback);

  private:
    std::weak_ptr<SplashAdDelegate> delegate_;
    std::string adUnitTag_;
    bool canSplashClick_ = false;
};

class NativeAdDelegate {
  public:
    virtual ~NativeAdDelegate() = default;
    virtual std::string publisherId() = 0;
    virtual std::string apId() = 0;
    virtual void nativeAdsLoaded(NativeAd& ad, const std::vector<NativeAdRecordPtr>& records) {}
    virtual void nativeAdsFailed(NativeAd& ad, const base::Error& error) {}
    virtual void nativeAdVideoAreaClicked(NativeAd& ad, const std::shared_ptr<NativeAdView>& view) {}
    virtual void nativeAdClicked(NativeAd& ad, const std::shared_ptr<NativeAdView>& view) {}
    virtual void landingPageDismissed(NativeAd& ad, const std::shared_ptr<NativeAdView>& view) {}
};

// Requests native advertisements for one placement; its delegate is held weakly, as the splash's.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
  public:
    virtual ~NativeAd() = default;

    void setDelegate(std::weak_ptr<NativeAdDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<NativeAdDelegate> delegate() const { return delegate_.lock(); }

    virtual void requestNativeAds() = 0;

  protected:
    void notifyLater(std::function<void(NativeAdDelegate&, NativeAd&)> callback);

  private:
    std::weak_ptr<NativeAdDelegate> delegate_;
};

// The advertising network's client: makes the ad objects and holds the network-wide settings.
class AdClient {
  public:
    virtual ~AdClient() = default;

    virtual std::shared_ptr<SplashAd> makeSplash() = 0;
    virtual std::shared_ptr<NativeAd> makeNativeAd() = 0;

    // How a tapped advertisement's landing page is shown.
    int landingPageStyle() const { return landingPageStyle_; }
    void setLandingPageStyle(int style) { landingPageStyle_ = style; }

  private:
    int landingPageStyle_ = 0;
};

// The error of a request that got no advertisement.
base::Error noAdError();

}  // namespace sdk
