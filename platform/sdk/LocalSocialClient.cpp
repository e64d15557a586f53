#include "platform/sdk/LocalSocialClient.h"

#include "platform/base/Format.h"
#include "platform/sdk/Answer.h"

namespace sdk {

namespace {

constexpr char kSocialErrorDomain[] = "SocialClientErrorDomain";

SocialResponse notInstalled(const std::string& platform) {
    return {kSocialResponseNotInstalled,
            base::Error::make(kSocialErrorDomain, kSocialResponseNotInstalled,
                              base::format("No application for %@ is installed", platform))};
}

}  // namespace

void LocalSocialClient::post(const std::string& platform, const SocialPost& post,
                             std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) {
    answerLater(std::move(completion), notInstalled(platform));
}

void LocalSocialClient::login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
                              ResponseCompletion completion) {
    answerLater(std::move(completion), notInstalled(platform));
}

}  // namespace sdk
