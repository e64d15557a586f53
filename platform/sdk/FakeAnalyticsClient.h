#pragma once

#include <optional>
#include <string>

#include "platform/sdk/AnalyticsClient.h"

namespace sdk {

// An analytics client for tests: records how it was started.
class FakeAnalyticsClient : public AnalyticsClient {
  public:
    void start(const std::string& appKey, int reportPolicy,
               const std::optional<std::string>& channelId) override {
        AnalyticsClient::start(appKey, reportPolicy, channelId);
        ++startCount;
        startAppKey = appKey;
        versionAtStart = appVersion();
    }

    int startCount = 0;
    std::string startAppKey;
    // The version given before the start, so a test sees the order of the two calls.
    std::optional<std::string> versionAtStart;
};

}  // namespace sdk
