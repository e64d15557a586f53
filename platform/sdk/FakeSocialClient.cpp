/*
 * Test double for the social client. It records opened URLs, adapter registrations, posts and
 * sign-ins, and answers posts and sign-ins with the scripted code on a later main-loop turn.
 * Sign-in stores the scripted account only when its answer is delivered, and only while the client
 * still exists.
 */
#include "platform/sdk/FakeSocialClient.h"

#include "platform/sdk/Answer.h"

namespace sdk {

namespace {

// With kSocialResponseSuccess there is no error; any other code, cancellation included, gives an
// error that carries that code.
SocialResponse responseWithCode(int code) {
    SocialResponse response{code, std::nullopt};
    if (code != kSocialResponseSuccess) response.error = base::Error::make("SocialClientErrorDomain", code);
    return response;
}

}  // namespace

bool FakeSocialClient::handleOpenURL(const std::string& url) {
    openedURLs.push_back(url);
    return openURLAnswer_;
}

void FakeSocialClient::registerAdapter(SocialAdapter adapter, const SocialAdapterRegistration& registration) {
    SocialClient::registerAdapter(adapter, registration);
    registrationOrder.push_back(adapter);
}

void FakeSocialClient::post(const std::string& platform, const SocialPost& post,
                            std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) {
    // The share data is copied now, so later changes to it do not alter the record.
    posts.push_back({platform, post, shareData(platform), std::move(presenter)});
    answerLater(std::move(completion), responseWithCode(postResponse_));
}

void FakeSocialClient::login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
                             ResponseCompletion completion) {
    // The WeChat registration is recorded whatever platform is asked for.
    logins.push_back({platform, registration(SocialAdapter::Wechat), std::move(presenter)});
    int code = loginResponse_;
    std::optional<SocialAccount> account = loginAccount_;
    // The account is kept when the answer arrives, as the real exchange stores it just before answering.
    base::dispatchMain([this, alive = std::weak_ptr<bool>(alive_), platform, code, account,
                        completion = std::move(completion)] {
        if (alive.expired()) return;
        if (code == kSocialResponseSuccess && account) storeAccount(platform, *account);
        // The completion may be empty, and then only the account is stored.
        if (completion) completion(responseWithCode(code));
    });
}

}  // namespace sdk
