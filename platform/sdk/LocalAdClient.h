#pragma once

#include "platform/sdk/AdClient.h"

namespace sdk {

// The client the app runs with: no network is reached, so every request answers "no advertisement", later.
class LocalAdClient : public AdClient {
  public:
    std::shared_ptr<SplashAd> makeSplash() override;
    std::shared_ptr<NativeAd> makeNativeAd() override;
};

}  // namespace sdk
