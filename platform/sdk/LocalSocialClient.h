#pragma once

#include "platform/sdk/SocialClient.h"

namespace sdk {

// The client the app runs with: no social application is installed here, so every post and sign-in
// fails with kSocialResponseNotInstalled, later, and no URL is ever an answer.
class LocalSocialClient : public SocialClient {
  public:
    std::string defaultWebAddress() const override { return "http://localhost/social"; }
    std::string callbackHostAddress() const override { return "http://localhost"; }
    bool handleOpenURL(const std::string& url) override { return false; }
    void post(const std::string& platform, const SocialPost& post,
              std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) override;
    void login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
               ResponseCompletion completion) override;
};

}  // namespace sdk
