/*
 * Loads one native advertisement through the ads client and shows it inside this view. make()
 * builds the view, then initialize() registers it as the client's delegate and sends the first
 * request. requestAds() answers false later, without asking the client, when displayAllAd() says
 * no. From the client's callbacks: a load builds an ad view from the first usable record, replaces
 * any ad view already shown and answers true; a failure answers false; taps pause or resume the
 * ad's video.
 */
#include "shell/BaiduAdvertView.h"

#include "config/BuildConfig.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/Clients.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/MBaiduAd.h"

namespace tvk {
namespace {

// Opacity of the large play image laid over a video advertisement's main image.
constexpr double kPlayAlpha = 0.85;

// The video view of a tapped advertisement, when it has one of the network's.
sdk::NativeAdVideoView* videoOf(const std::shared_ptr<sdk::NativeAdView>& view) {
    // Null when no view was passed or when the view has no video part, as with web or image
    // material.
    return view ? view->parts().video.get() : nullptr;
}

}  // namespace

std::shared_ptr<BaiduAdvertView> BaiduAdvertView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<BaiduAdvertView>(frame);
    // Runs after make_shared, so sharedView() can hand the ads client a shared pointer to this
    // view as its delegate.
    view->initialize();
    return view;
}

BaiduAdvertView::BaiduAdvertView(const gfx::Rect& frame) : ui::View(frame) {}

void BaiduAdvertView::initialize() {
    sdk::Clients::ads()->setLandingPageStyle(0);
    native_ = sdk::Clients::ads()->makeNativeAd();
    native_->setDelegate(std::static_pointer_cast<BaiduAdvertView>(sharedView()));
    requestAds();
}

void BaiduAdvertView::answer(bool shown) {
    // Calls a copy of the block, so the running call survives if the block replaces or clears
    // completionBlock_; an empty block is skipped.
    if (auto block = completionBlock_) block(shown);
}

void BaiduAdvertView::requestAds() {
    if (!displayAllAd()) {
        std::weak_ptr<BaiduAdvertView> weak = std::static_pointer_cast<BaiduAdvertView>(sharedView());
        // Posted rather than called directly, so the host hears the answer after this returns; the
        // weak pointer drops the answer if the view is gone by then.
        base::dispatchMain([weak] {
            if (auto self = weak.lock()) self->answer(false);
        });
        return;
    }
    native_->requestNativeAds();
}

std::string BaiduAdvertView::publisherId() { return config::kAdPublisherId; }
std::string BaiduAdvertView::apId() { return config::kAdNativePlacement; }

void BaiduAdvertView::nativeAdsLoaded(sdk::NativeAd&, const std::vector<sdk::NativeAdRecordPtr>& records) {
    // Only the first record that is non-null and not expired is shown.
    for (const auto& record : records) {
        if (!record || record->isExpired()) continue;
        createAdViewWithObject(record)->loadAndDisplay(record);
        answer(true);
        return;
    }
}

void BaiduAdvertView::nativeAdsFailed(sdk::NativeAd&, const base::Error&) { answer(false); }

void BaiduAdvertView::nativeAdVideoAreaClicked(sdk::NativeAd&,
                                               const std::shared_ptr<sdk::NativeAdView>& view) {
    if (auto* video = videoOf(view)) video->play();
}

void BaiduAdvertView::nativeAdClicked(sdk::NativeAd&, const std::shared_ptr<sdk::NativeAdView>& view) {
    if (auto* video = videoOf(view)) video->pause();
}

void BaiduAdvertView::landingPageDismissed(sdk::NativeAd&, const std::shared_ptr<sdk::NativeAdView>& view) {
    if (auto* video = videoOf(view)) video->play();
}

std::shared_ptr<sdk::NativeAdView> BaiduAdvertView::createAdViewWithObject(
    const sdk::NativeAdRecordPtr& record) {
    const gfx::Rect frame = bounds();
    const double w = frame.size.width;
    sdk::NativeAdView::Parts parts;
    // Web material is drawn wholly by the sdk web view filling the frame; other material gets
    // title, text and icon, and video material also gets a main image with a video over it.
    if (record->materialType == sdk::kNativeAdMaterialWeb) {
        parts.web = sdk::NativeAdWebView::make(frame, record);
    } else {
        parts.title = ui::Label::make({70, 15, w - 80, 20});
        parts.title->setFont(gfx::Font::systemFont(15));
        parts.text = ui::Label::make({70, 40, w - 80, 10});
        parts.text->setFont(gfx::Font::systemFont(12));
        parts.icon = ui::ImageView::make({10, 10, 50, 50});
        parts.icon->layer().cornerRadius = 5;
        parts.icon->setClipsToBounds(true);
        if (record->materialType == sdk::kNativeAdMaterialVideo) {
            // The video view takes the main image's frame, 300 by 180 at (10, 80) when w is 320;
            // autoplay is off, so it starts only through nativeAdVideoAreaClicked.
            parts.mainImage = ui::ImageView::make({10, 80, w - 20, 180});
            parts.video = sdk::NativeAdVideoView::make(parts.mainImage->frame(), record);
            parts.video->setAutoPlay(false);
            auto play = ui::ImageView::make({w / 2 - 64, 40, 120, 120});
            play->setImage(sdk::NativeAdView::largePlayImage());
            play->setAlpha(kPlayAlpha);
            parts.mainImage->addSubview(play);
        }
    }
    auto adView = sdk::NativeAdView::make(frame, std::move(parts));
    adView->setBackgroundColor(gfx::Color::white());
    // One advertisement at a time: a new load replaces the one shown.
    for (const auto& shown : std::vector(subviews())) {
        // Iterates a copy of subviews() because removing a view changes the live list; only ad
        // views are removed, other children stay.
        if (std::dynamic_pointer_cast<sdk::NativeAdView>(shown)) shown->removeFromSuperview();
    }
    addSubview(adView);
    return adView;
}

}  // namespace tvk
