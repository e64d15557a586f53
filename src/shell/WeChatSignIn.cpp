/*
 * Runs the WeChat login through the social client, using the WeChat key and secret from the
 * current configuration.
 */
#include "shell/WeChatSignIn.h"

#include "platform/sdk/Clients.h"
#include "shell/MGlobal.h"

namespace tvk {

void WeChatSignIn::wechatAuthInVC(std::weak_ptr<ui::ViewController> presenter, Completion completion) {
    auto client = sdk::Clients::social();
    const PBWeChatAccount account = MGlobal::weChatAuthAccount();
    client->registerAdapter(sdk::SocialAdapter::Wechat,
                            {account.key(), account.secret(), client->defaultWebAddress()});
    // The callback holds the client only weakly; if the client is gone when the answer comes, the
    // completion gets nothing.
    std::weak_ptr<sdk::SocialClient> weakClient = client;
    client->login(sdk::kSocialPlatformWechatSession, std::move(presenter),
                  [weakClient, completion = std::move(completion)](sdk::SocialResponse response) {
                      auto client = weakClient.lock();
                      if (response.responseCode != sdk::kSocialResponseSuccess || !client) {
                          completion(std::nullopt);
                          return;
                      }
                      // The account comes from the client's stored WeChat session, not from the
                      // response.
                      completion(client->account(sdk::kSocialPlatformWechatSession));
                  });
}

}  // namespace tvk
