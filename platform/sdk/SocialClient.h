#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Error.h"
#include "platform/ui/Image.h"

namespace ui {
class ViewController;
}

namespace sdk {

// The client's platform identifiers.
inline constexpr char kSocialPlatformQQ[] = "qq";
inline constexpr char kSocialPlatformQzone[] = "qzone";
inline constexpr char kSocialPlatformSina[] = "sina";
inline constexpr char kSocialPlatformWechatSession[] = "wxsession";

// The response codes the client reports.
inline constexpr int kSocialResponseSuccess = 200;
inline constexpr int kSocialResponseCancelled = 499;
inline constexpr int kSocialResponseFailed = 500;
// No application on this machine can take the post or sign the member in.
inline constexpr int kSocialResponseNotInstalled = 503;

// The QQ message kinds of the QQ share data.
inline constexpr int kQQMessageTypeLink = 0;
inline constexpr int kQQMessageTypeImage = 1;

// The adapters that connect the client to one social service each.
enum class SocialAdapter { QQ, Sina, Wechat };

struct SocialAdapterRegistration {
    std::string appId;
    // A credential: kept to talk to the service, never logged or shown.
    std::string appSecret;
    // The web address the adapter falls back to, or its sign-in redirect.
    std::string address;

    bool operator==(const SocialAdapterRegistration&) const = default;
};

// What the client keeps per platform from one post to the next.
struct SocialShareData {
    std::optional<std::string> url;
    std::optional<std::string> title;
    int qqMessageType = kQQMessageTypeLink;

    bool operator==(const SocialShareData&) const = default;
};

// One item to post: its text, its image and a link resource of the client's default kind.
struct SocialPost {
    std::string text;
    std::optional<ui::Image> image;
    std::optional<std::string> link;
};

struct SocialResponse {
    int responseCode = kSocialResponseFailed;
    std::optional<base::Error> error;
};

// The account the client keeps for a platform after a sign-in.
struct SocialAccount {
    // A credential: kept, never logged or shown.
    std::string accessToken;
    std::string openId;
    std::string unionId;

    bool operator==(const SocialAccount&) const = default;
};

// The social-sharing client: registration of the application and its adapters, posts to one platform,
// sign-in, and the URLs through which other applications return. Main thread only. Every answer comes on a
// later turn of the main loop, never inside the call.
class SocialClient {
  public:
    using ResponseCompletion = std::function<void(SocialResponse)>;

    virtual ~SocialClient() = default;

    void setAppKey(const std::string& appKey) { appKey_ = appKey; }
    virtual void registerAdapter(SocialAdapter adapter, const SocialAdapterRegistration& registration);

    // Addresses of the client's own service, which the adapters are registered with.
    virtual std::string defaultWebAddress() const = 0;
    virtual std::string callbackHostAddress() const = 0;

    // Whether the client took the URL as the answer of another application.
    virtual bool handleOpenURL(const std::string& url) = 0;

    // The platform's share data, kept between posts.
    SocialShareData& shareData(const std::string& platform) { return shareData_[platform]; }

    virtual void post(const std::string& platform, const SocialPost& post,
                      std::weak_ptr<ui::ViewController> presenter, ResponseCompletion completion) = 0;
    // On success the platform's account is kept and read with account().
    virtual void login(const std::string& platform, std::weak_ptr<ui::ViewController> presenter,
                       ResponseCompletion completion) = 0;
    std::optional<SocialAccount> account(const std::string& platform) const;

    bool hasAppKey() const { return appKey_.has_value(); }
    std::optional<SocialAdapterRegistration> registration(SocialAdapter adapter) const;

  protected:
    void storeAccount(const std::string& platform, const SocialAccount& account) {
        accounts_[platform] = account;
    }

  private:
    std::optional<std::string> appKey_;
    std::map<SocialAdapter, SocialAdapterRegistration> registrations_;
    std::map<std::string, SocialShareData> shareData_;
    std::map<std::string, SocialAccount> accounts_;
};

}  // namespace sdk
