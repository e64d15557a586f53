#pragma once

#include <optional>
#include <string>

namespace sdk {

// The usage-analytics service's client: takes the application's version, then starts with a key, a report
// policy number and an optional channel. Main thread only.
class AnalyticsClient {
  public:
    virtual ~AnalyticsClient() = default;

    virtual void setAppVersion(const std::string& version) { appVersion_ = version; }
    virtual void start(const std::string& appKey, int reportPolicy,
                       const std::optional<std::string>& channelId);

    bool isStarted() const { return started_; }
    const std::optional<std::string>& appVersion() const { return appVersion_; }
    int reportPolicy() const { return reportPolicy_; }
    const std::optional<std::string>& channelId() const { return channelId_; }

  private:
    std::optional<std::string> appVersion_;
    bool started_ = false;
    int reportPolicy_ = 0;
    std::optional<std::string> channelId_;
};

}  // namespace sdk
