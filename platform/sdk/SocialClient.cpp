/*
 * Looks up the registrations and accounts kept per adapter and per platform. Each lookup returns a
 * copy, or nullopt when nothing is stored.
 */
#include "platform/sdk/SocialClient.h"

namespace sdk {

void SocialClient::registerAdapter(SocialAdapter adapter, const SocialAdapterRegistration& registration) {
    // Registering an adapter again replaces its earlier registration.
    registrations_[adapter] = registration;
}

std::optional<SocialAccount> SocialClient::account(const std::string& platform) const {
    auto it = accounts_.find(platform);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
}

std::optional<SocialAdapterRegistration> SocialClient::registration(SocialAdapter adapter) const {
    auto it = registrations_.find(adapter);
    if (it == registrations_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sdk
