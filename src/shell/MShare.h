#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "shell/SharePlatform.h"

namespace ui {
class ViewController;
}

namespace tvk {

class ShareToobar;

// The one front through which every share goes: the share picker, and posting one item (title, text, image,
// link) to one target. WeChat moments and chat go through the system share sheet, QQ, Qzone and Weibo
// through the social-sharing client (Weibo after the edit card), copy link to the pasteboard. Keeps no state
// of its own; main thread only.
class MShare {
  public:
    using ButtonsTouchedBlock = std::function<void(SharePlatform platform)>;
    // YES exactly when the social-sharing client reported success.
    using Completion = std::function<void(bool success)>;

    // The packaged image posted when a share has none of its own.
    static constexpr const char* kFallbackImageName = "tovika_logo.png";
    // Waited after the login offer's answer before going on.
    static constexpr double kLoginOfferDelay = 0.5;

    // Registers the application and the QQ, Weibo and WeChat adapters with the social-sharing client.
    static void start();
    // Whether the social-sharing client took the URL as another application's answer.
    static bool handleOpenURL(const std::string& url);

    // Shows the share picker; a tap on a target closes it and, once it is gone, calls the block with the
    // target. Cancel or a tap outside closes it without calling the block.
    static std::shared_ptr<ShareToobar> openShareToobarWithTitle(const std::string& title,
                                                                 ButtonsTouchedBlock block);

    // Posts one item to one target. Copy link copies at once; every other target first offers a logged-out
    // member the login. Only QQ, Qzone and Weibo call the completion, and only when the client answers; a
    // cancelled Weibo card or a member who goes to log in ends the share without it.
    static void shareTitle(const std::optional<std::string>& title, const std::optional<std::string>& intro,
                           const std::optional<std::string>& imageURL, const std::optional<std::string>& url,
                           SharePlatform to, std::weak_ptr<ui::ViewController> vc, Completion completion);

    // The system share sheet with the link (when it is an address) and the image; nothing without either.
    static void openActivityShareViewWithVC(ui::ViewController& vc, const std::optional<std::string>& url,
                                            const std::optional<ui::Image>& image);
};

}  // namespace tvk
