#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/sdk/SocialClient.h"

namespace ui {
class ViewController;
}

namespace tvk {

// The WeChat sign-in through the social-sharing client, for the WeChat login and binding of the user model.
class WeChatSignIn {
  public:
    using Completion = std::function<void(std::optional<sdk::SocialAccount> account)>;

    // Registers the WeChat adapter with the current configuration's account each time, so that a
    // configuration fetched during this run takes effect, then runs the client's sign-in. The completion
    // gets the stored WeChat account on success, nothing on cancel or failure; it runs only when the client
    // answers.
    static void wechatAuthInVC(std::weak_ptr<ui::ViewController> presenter, Completion completion);
};

}  // namespace tvk
