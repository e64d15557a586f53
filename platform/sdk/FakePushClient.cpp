/*
 * Records push-client calls for tests and answers alias requests with the scripted error on a
 * later main-loop turn.
 */
#include "platform/sdk/FakePushClient.h"

#include "platform/sdk/Answer.h"

namespace sdk {

void FakePushClient::start(const std::string& appKey, const base::ValueDict& launchOptions) {
    // The base start runs first, so the fake keeps whatever state PushClient::start sets.
    PushClient::start(appKey, launchOptions);
    ++startCount;
    startAppKey = appKey;
    startLaunchOptions = launchOptions;
}

void FakePushClient::addAlias(const std::string& alias, const std::string& type, AliasCompletion completion) {
    aliasCalls.push_back({AliasCall::Kind::Add, alias, type});
    // The scripted answer is copied when the call is made, so a later scriptAliasAnswer does not
    // change an answer already queued; a null completion queues nothing.
    answerLater(std::move(completion), aliasAnswer_);
}

void FakePushClient::removeAlias(const std::string& alias, const std::string& type,
                                 AliasCompletion completion) {
    aliasCalls.push_back({AliasCall::Kind::Remove, alias, type});
    answerLater(std::move(completion), aliasAnswer_);
}

}  // namespace sdk
