/*
 * Delivers ad callbacks to the delegate on a later main-loop turn, and builds the shared no-ad
 * error.
 */
#include "platform/sdk/AdClient.h"

#include "platform/base/RunLoop.h"

namespace sdk {

void SplashAd::notifyLater(std::function<void(SplashAdDelegate&, SplashAd&)> callback) {
    // The ad is held weakly, so a queued callback does not keep it alive, and the delegate is
    // looked up only at delivery.
    base::dispatchMain([weakSelf = weak_from_this(), callback = std::move(callback)] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) callback(*delegate, *self);
    });
}

void NativeAd::notifyLater(std::function<void(NativeAdDelegate&, NativeAd&)> callback) {
    base::dispatchMain([weakSelf = weak_from_this(), callback = std::move(callback)] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) callback(*delegate, *self);
    });
}

// Code 1 in its own domain, made fresh on each call.
base::Error noAdError() { return base::Error::make("AdClientErrorDomain", 1, "No advertisement to show"); }

}  // namespace sdk
