#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/PushClient.h"

namespace sdk {

// A push client for tests: records every call and answers alias requests as scripted, later.
class FakePushClient : public PushClient {
  public:
    struct AliasCall {
        enum class Kind { Add, Remove };
        Kind kind;
        std::string alias;
        std::string type;
        bool operator==(const AliasCall&) const = default;
    };

    void start(const std::string& appKey, const base::ValueDict& launchOptions) override;
    void receiveRemoteNotification(const base::ValueDict& userInfo) override { received.push_back(userInfo); }
    void sendClickReport(const base::ValueDict& userInfo) override { clickReports.push_back(userInfo); }
    void addAlias(const std::string& alias, const std::string& type, AliasCompletion completion) override;
    void removeAlias(const std::string& alias, const std::string& type, AliasCompletion completion) override;

    // The answer to every later alias request; nothing means success.
    void scriptAliasAnswer(std::optional<base::Error> error) { aliasAnswer_ = std::move(error); }

    int startCount = 0;
    std::string startAppKey;
    base::ValueDict startLaunchOptions;
    std::vector<AliasCall> aliasCalls;
    std::vector<base::ValueDict> received;
    std::vector<base::ValueDict> clickReports;

  private:
    std::optional<base::Error> aliasAnswer_;
};

}  // namespace sdk
