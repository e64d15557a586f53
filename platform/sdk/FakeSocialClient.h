#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/SocialClient.h"

namespace sdk {

// A social-sharing client for tests: records every call and answers as scripted, later.
class FakeSocialClient : public SocialClient {
  public:
    struct PostCall {
        std::string platform;
        SocialPost post;
        // The platform's share data as it stood when the post was asked for.
        SocialShareData shareData;
        std::weak_ptr<ui::ViewController> presenter;
    };
    struct LoginCall {
        std::string platform;
        // The WeChat registration in force when the sign-in was asked for.
        std::optional<SocialAdapterRegistration> wechatRegistration;
        std::weak_ptr<ui::ViewController> presenter;
    };

    std::string defaultWebAddress() const override { return "http://127.0.0.1/social"; }
    std::string callbackHostAddress() const override { return "http://127.0.0.1"; }
    bool handleOpenURL(const std::string& url) override;
    void registerAdapter(SocialAdapter adapter, const SocialAdapterRegistration& registration) override;
    void post(const std::string& platform, const SocialPost& post,
              std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) override;
    void login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
               ResponseCompletion completion) override;

    // The code of every later post's answer (200 unless scripted).
    void scriptPostResponse(int responseCode) { postResponse_ = responseCode; }
    // The answer of every later sign-in; with 200 the account is kept for the platform.
    void scriptLoginResponse(int responseCode, std::optional<SocialAccount> account = std::nullopt) {
        loginResponse_ = responseCode;
        loginAccount_ = std::move(account);
    }
    void scriptOpenURLAnswer(bool handled) { openURLAnswer_ = handled; }

    std::vector<SocialAdapter> registrationOrder;
    std::vector<PostCall> posts;
    std::vector<LoginCall> logins;
    std::vector<std::string> openedURLs;

  private:
    int postResponse_ = kSocialResponseSuccess;
    int loginResponse_ = kSocialResponseCancelled;
    std::optional<SocialAccount> loginAccount_;
    bool openURLAnswer_ = false;
    // Answers that touch this client are dropped once it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
