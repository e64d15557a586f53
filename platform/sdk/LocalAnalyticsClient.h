#pragma once

#include "platform/sdk/AnalyticsClient.h"

namespace sdk {

// The client the app runs with: nothing leaves the machine and nothing is recorded beyond the start itself.
class LocalAnalyticsClient : public AnalyticsClient {};

}  // namespace sdk
