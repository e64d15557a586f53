#include "platform/sdk/LocalSocialClient.h"

#include "platform/base/Format.h"
#include "platform/sdk/Answer.h"
#include "platform/ui/AlertView.h"

namespace sdk {

namespace {

constexpr char kSocialErrorDomain[] = "SocialClientErrorDomain";

SocialResponse notInstalled(const std::string& platform) {
    return {kSocialResponseNotInstalled,
            base::Error::make(kSocialErrorDomain, kSocialResponseNotInstalled,
                              base::format("No application for %@ is installed", platform))};
}

// The application a post to the platform needs, as the member knows it.
std::string applicationName(const std::string& platform) {
    if (platform == kSocialPlatformSina) return "微博";
    if (platform == kSocialPlatformQQ || platform == kSocialPlatformQzone) return "QQ";
    return platform;
}

}  // namespace

void LocalSocialClient::post(const std::string& platform, const SocialPost& post,
                             std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) {
    // As on a phone without the application: the client says so itself, and the caller hears the failure.
    const std::string name = applicationName(platform);
    ui::AlertView::make("无法分享", base::format("没有安装%@，请安装%@后再分享。", name, name), {}, "确定")->show();
    answerLater(std::move(completion), notInstalled(platform));
}

void LocalSocialClient::login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
                              ResponseCompletion completion) {
    answerLater(std::move(completion), notInstalled(platform));
}

}  // namespace sdk
