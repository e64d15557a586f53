/*
 * Runs the launch splash through one shared instance. startAdSplash either answers "no" right away
 * by posting to the main queue, or keeps the completion and a new splash from the SDK client, with
 * itself as that splash's delegate. The delegate callbacks turn "presented" into "yes" and
 * "failed" or "dismissed" into "no". After answering "no", they detach the delegate.
 */
#include "shell/MBaiduAd.h"

#include "config/BuildConfig.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/sdk/Clients.h"
#include "shell/MGlobal.h"

namespace tvk {

// Reads the flag from adConfig, which comes from an empty default config when none is cached.
bool displayAllAd() { return MGlobal::adConfig()->displayallad(); }

std::shared_ptr<MBaiduAd> MBaiduAd::instance() { return base::sharedInstance<MBaiduAd>(); }

void MBaiduAd::startAdSplashWithView(const std::shared_ptr<ui::View>& container,
                                     SplashCompletion completion) {
    instance()->startAdSplash(container, std::move(completion));
}

void MBaiduAd::startAdSplash(const std::shared_ptr<ui::View>& container, SplashCompletion completion) {
    if (!displayAllAd()) {
        // The answer is posted to the main queue, so the caller never hears it inside this call.
        if (completion) base::dispatchMain([completion] { completion(false); });
        return;
    }
    // A second start replaces the stored completion and the splash.
    splashCompletionBlock_ = std::move(completion);
    splash_ = sdk::Clients::ads()->makeSplash();
    splash_->setDelegate(weak_from_this());
    splash_->setAdUnitTag(config::kAdSplashPlacement);
    splash_->setCanSplashClick(true);
    splash_->loadAndDisplay(container);
}

std::string MBaiduAd::publisherId() { return config::kAdPublisherId; }

void MBaiduAd::answer(bool shown) {
    // Calls a copy of the block, so the block can be replaced while it runs.
    if (auto block = splashCompletionBlock_) block(shown);
}

void MBaiduAd::splashPresented(sdk::SplashAd&) { answer(true); }

void MBaiduAd::splashFailed(sdk::SplashAd& splash, const base::Error&) {
    answer(false);
    // Clearing the delegate after the answer means later callbacks from this splash are not heard.
    splash.setDelegate({});
}

void MBaiduAd::splashDismissed(sdk::SplashAd& splash) {
    answer(false);
    splash.setDelegate({});
}

}  // namespace tvk
