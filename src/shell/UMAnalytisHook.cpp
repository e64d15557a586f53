#include "shell/UMAnalytisHook.h"

#include <optional>

#include "core/util/AppVersion.h"
#include "platform/sdk/Clients.h"
#include "shell/AppConstants.h"

namespace tvk {

namespace {

// Reports as the service's default policy does; no channel.
constexpr int kReportPolicy = 0;

}  // namespace

void UMAnalytisHook::startUMAnalytis() {
    auto client = sdk::Clients::analytics();
    if (auto version = appVersion()) client->setAppVersion(*version);
    client->start(umengKey(), kReportPolicy, std::nullopt);
}

}  // namespace tvk
