/*
 * Keeps the four outside clients in one shared Installed record that starts with the local
 * implementations, and hands them out or replaces them. Each getter returns the pointer installed
 * at that moment, so a caller that kept an earlier pointer still holds the old client after a set.
 * A setter given null installs a fresh local client, so the getters never return null.
 */
#include "platform/sdk/Clients.h"

#include "platform/base/Testing.h"
#include "platform/sdk/LocalAdClient.h"
#include "platform/sdk/LocalAnalyticsClient.h"
#include "platform/sdk/LocalPushClient.h"
#include "platform/sdk/LocalSocialClient.h"

namespace sdk {

namespace {

// The default member initializers give every new Installed record fresh local clients, so a new
// record is already in the state that holds before any install.
struct Installed {
    std::shared_ptr<PushClient> push = std::make_shared<LocalPushClient>();
    std::shared_ptr<AnalyticsClient> analytics = std::make_shared<LocalAnalyticsClient>();
    std::shared_ptr<SocialClient> social = std::make_shared<LocalSocialClient>();
    std::shared_ptr<AdClient> ads = std::make_shared<LocalAdClient>();
};

// Installing nothing puts the local client back.
template <class Local, class Client>
std::shared_ptr<Client> orLocal(std::shared_ptr<Client> client) {
    // Local is named and Client is deduced: orLocal<LocalPushClient> given an empty
    // shared_ptr<PushClient> returns a new LocalPushClient as a PushClient.
    if (client) return client;
    return std::make_shared<Local>();
}

}  // namespace

// Each call reads the shared record afresh, so it reflects the latest set.
std::shared_ptr<PushClient> Clients::push() { return base::sharedInstance<Installed>()->push; }
std::shared_ptr<AnalyticsClient> Clients::analytics() { return base::sharedInstance<Installed>()->analytics; }
std::shared_ptr<SocialClient> Clients::social() { return base::sharedInstance<Installed>()->social; }
std::shared_ptr<AdClient> Clients::ads() { return base::sharedInstance<Installed>()->ads; }

// The replaced client is released here unless a caller still holds it.
void Clients::setPush(std::shared_ptr<PushClient> client) {
    base::sharedInstance<Installed>()->push = orLocal<LocalPushClient>(std::move(client));
}

void Clients::setAnalytics(std::shared_ptr<AnalyticsClient> client) {
    base::sharedInstance<Installed>()->analytics = orLocal<LocalAnalyticsClient>(std::move(client));
}

void Clients::setSocial(std::shared_ptr<SocialClient> client) {
    base::sharedInstance<Installed>()->social = orLocal<LocalSocialClient>(std::move(client));
}

void Clients::setAds(std::shared_ptr<AdClient> client) {
    base::sharedInstance<Installed>()->ads = orLocal<LocalAdClient>(std::move(client));
}

}  // namespace sdk
