#pragma once

#include <map>
#include <string>

#include "platform/sdk/PushClient.h"

namespace sdk {

// The client the app runs with: there is no push service here, so nothing is ever received. Aliases are
// kept on this machine only, one per type as the service keeps them.
class LocalPushClient : public PushClient {
  public:
    void receiveRemoteNotification(const base::ValueDict& userInfo) override {}
    void sendClickReport(const base::ValueDict& userInfo) override {}
    void addAlias(const std::string& alias, const std::string& type, AliasCompletion completion) override;
    void removeAlias(const std::string& alias, const std::string& type, AliasCompletion completion) override;

    const std::map<std::string, std::string>& aliasesByType() const { return aliases_; }

  private:
    std::map<std::string, std::string> aliases_;
};

}  // namespace sdk
