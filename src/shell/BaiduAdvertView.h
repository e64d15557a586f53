#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/sdk/AdClient.h"
#include "platform/ui/View.h"

namespace tvk {

// A view that loads and shows one native advertisement while the configuration allows them; its host
// hears yes when one is shown and no when none came (the answer always comes after the call).
class BaiduAdvertView : public ui::View, public sdk::NativeAdDelegate {
  public:
    using Completion = std::function<void(bool shown)>;

    // Made and started at once (the request goes out on creation).
    static std::shared_ptr<BaiduAdvertView> make(const gfx::Rect& frame);
    explicit BaiduAdvertView(const gfx::Rect& frame);

    const Completion& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(Completion block) { completionBlock_ = std::move(block); }
    const std::shared_ptr<sdk::NativeAd>& native() const { return native_; }

    // Asks again (the Home tab on every pull): a loaded advertisement replaces the one shown.
    void requestAds();
    std::shared_ptr<sdk::NativeAdView> createAdViewWithObject(const sdk::NativeAdRecordPtr& record);

    std::string publisherId() override;
    std::string apId() override;
    void nativeAdsLoaded(sdk::NativeAd& ad, const std::vector<sdk::NativeAdRecordPtr>& records) override;
    void nativeAdsFailed(sdk::NativeAd& ad, const base::Error& error) override;
    void nativeAdVideoAreaClicked(sdk::NativeAd& ad, const std::shared_ptr<sdk::NativeAdView>& view) override;
    void nativeAdClicked(sdk::NativeAd& ad, const std::shared_ptr<sdk::NativeAdView>& view) override;
    void landingPageDismissed(sdk::NativeAd& ad, const std::shared_ptr<sdk::NativeAdView>& view) override;

  private:
    void initialize();
    void answer(bool shown);

    std::shared_ptr<sdk::NativeAd> native_;
    Completion completionBlock_;
};

}  // namespace tvk
