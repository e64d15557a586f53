#include "platform/sdk/AnalyticsClient.h"

namespace sdk {

// The key is a credential: it is used to start and not kept.
void AnalyticsClient::start(const std::string& appKey, int reportPolicy,
                            const std::optional<std::string>& channelId) {
    started_ = true;
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
}

}  // namespace sdk
