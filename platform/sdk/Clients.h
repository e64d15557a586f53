#pragma once

#include <memory>

#include "platform/sdk/AdClient.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/PushClient.h"
#include "platform/sdk/SocialClient.h"

namespace sdk {

// The outside clients the application talks to: the local ones until another is installed. Tests install
// their doubles; base::testing resets all four to fresh local clients.
class Clients {
  public:
    static std::shared_ptr<PushClient> push();
    static std::shared_ptr<AnalyticsClient> analytics();
    static std::shared_ptr<SocialClient> social();
    static std::shared_ptr<AdClient> ads();

    static void setPush(std::shared_ptr<PushClient> client);
    static void setAnalytics(std::shared_ptr<AnalyticsClient> client);
    static void setSocial(std::shared_ptr<SocialClient> client);
    static void setAds(std::shared_ptr<AdClient> client);
};

}  // namespace sdk
