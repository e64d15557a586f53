/*
 * Test doubles for the ad client. The client hands every native-ad object one shared Answer, so
 * scripting after an object is made still changes what that object answers. Each splash instead
 * copies the splash script when it is made. Loads and requests count themselves and record the
 * delegate's ids at call time, then play their outcome through notifyLater, so nothing reaches the
 * delegate inside the call.
 */
#include "platform/sdk/FakeAdClient.h"

namespace sdk {

void FakeSplashAd::loadAndDisplay(std::shared_ptr<ui::View> view) {
    ++loadCount;
    container = view;
    // The id is asked synchronously, so publisherIdAsked stays empty when no delegate is set at
    // load.
    if (auto d = delegate()) publisherIdAsked = d->publisherId();
    // Each event is queued on its own, in order: the script {Presented, Dismissed} gives two later
    // calls, and an empty script gives none.
    for (Event event : script_) {
        notifyLater([event](SplashAdDelegate& delegate, SplashAd& splash) {
            switch (event) {
                case Event::Presented:
                    delegate.splashPresented(splash);
                    break;
                case Event::Failed:
                    delegate.splashFailed(splash, noAdError());
                    break;
                case Event::Dismissed:
                    delegate.splashDismissed(splash);
                    break;
            }
        });
    }
}

void FakeNativeAd::requestNativeAds() {
    ++requestCount;
    if (auto d = delegate()) {
        publisherIdAsked = d->publisherId();
        apIdAsked = d->apId();
    }
    // The answer is copied at request time, so scripting again before delivery does not change
    // this request's outcome.
    notifyLater([answer = *answer_](NativeAdDelegate& delegate, NativeAd& ad) {
        // An error takes precedence over records; scriptNativeFailure leaves the records empty in
        // any case.
        if (answer.error) {
            delegate.nativeAdsFailed(ad, *answer.error);
        } else {
            delegate.nativeAdsLoaded(ad, answer.records);
        }
    });
}

void FakeNativeAd::tapVideoArea(std::shared_ptr<NativeAdView> view) {
    notifyLater(
        [view](NativeAdDelegate& delegate, NativeAd& ad) { delegate.nativeAdVideoAreaClicked(ad, view); });
}

void FakeNativeAd::tapAd(std::shared_ptr<NativeAdView> view) {
    notifyLater([view](NativeAdDelegate& delegate, NativeAd& ad) { delegate.nativeAdClicked(ad, view); });
}

void FakeNativeAd::closeLandingPage(std::shared_ptr<NativeAdView> view) {
    notifyLater(
        [view](NativeAdDelegate& delegate, NativeAd& ad) { delegate.landingPageDismissed(ad, view); });
}

std::shared_ptr<SplashAd> FakeAdClient::makeSplash() {
    // The object is kept in splashes so a test can reach it, and the script is copied into it as
    // it stands now.
    splashes.push_back(std::make_shared<FakeSplashAd>(splashScript_));
    return splashes.back();
}

std::shared_ptr<NativeAd> FakeAdClient::makeNativeAd() {
    nativeAds.push_back(std::make_shared<FakeNativeAd>(nativeAnswer_));
    return nativeAds.back();
}

// The answer is written through the shared pointer, so objects made earlier see it at their next
// request.
void FakeAdClient::scriptNativeRecords(std::vector<NativeAdRecordPtr> records) {
    *nativeAnswer_ = {std::move(records), std::nullopt};
}

void FakeAdClient::scriptNativeFailure(base::Error error) { *nativeAnswer_ = {{}, std::move(error)}; }

}  // namespace sdk
