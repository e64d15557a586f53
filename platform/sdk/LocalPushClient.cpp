/*
 * Keeps push aliases in memory, one alias per type. Each alias call hands its completion to
 * answerLater instead of calling it here.
 */
#include "platform/sdk/LocalPushClient.h"

#include "platform/sdk/Answer.h"

namespace sdk {

namespace {
constexpr char kPushErrorDomain[] = "PushClientErrorDomain";
constexpr int kPushErrorAliasNotBound = 1;
}  // namespace

void LocalPushClient::addAlias(const std::string& alias, const std::string& type,
                               AliasCompletion completion) {
    // Overwrites any alias already bound under this type, so adding always succeeds.
    aliases_[type] = alias;
    answerLater(std::move(completion), std::optional<base::Error>());
}

void LocalPushClient::removeAlias(const std::string& alias, const std::string& type,
                                  AliasCompletion completion) {
    auto it = aliases_.find(type);
    // Removal needs both the type and the exact alias. A different alias under the same type fails
    // with kPushErrorAliasNotBound and leaves the map unchanged.
    if (it == aliases_.end() || it->second != alias) {
        answerLater(std::move(completion),
                    std::optional(base::Error::make(kPushErrorDomain, kPushErrorAliasNotBound,
                                                    "No such alias is bound to this device")));
        return;
    }
    aliases_.erase(it);
    answerLater(std::move(completion), std::optional<base::Error>());
}

}  // namespace sdk
