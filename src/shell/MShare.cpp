/*
 * Routes each share to its target. Copy link goes straight to the pasteboard. Other targets first
 * offer a logged-out member the login, after a short delay, then fetch the item's image and
 * dispatch by platform. WeChat goes to the system share sheet. QQ and Qzone post through the
 * social client after resetting its share data, and Weibo does so after the member edits a card.
 * The picker sheet reports the tapped platform only after it has closed.
 */
#include "shell/MShare.h"

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/Clients.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "shell/AppConstants.h"
#include "shell/MGlobal.h"
#include "shell/ShareLinks.h"
#include "shell/ShareToobar.h"
#include "shell/ShareView.h"
#include "widgets/BlockAlerts.h"
#include "widgets/HLumaro.h"
#include "widgets/HubHelper.h"

namespace tvk {
namespace {

constexpr const char* kCopyLinkSucceeded = "复制链接成功!";
constexpr const char* kCopyLinkFailed = "复制链接失败!";

// Carries shareTitle's arguments through the login offer, the image fetch and the post. The view
// controller is weak, so a pending share does not keep its screen alive.
struct ShareItem {
    std::optional<std::string> title;
    std::optional<std::string> intro;
    std::optional<std::string> imageURL;
    std::optional<std::string> url;
    SharePlatform to = SharePlatformCopyLink;
    std::weak_ptr<ui::ViewController> vc;
    MShare::Completion completion;
};

void copyLink(const std::optional<std::string>& url) {
    // Nothing to copy is no success: the pasteboard keeps what it held.
    if (isEmptyString(url)) {
        HubHelper::showErrorWithMessage(kCopyLinkFailed);
        return;
    }
    // Reached only with a non-empty address.
    ui::Pasteboard::general().setString(*url);
    HubHelper::showSuccessWithMessage(kCopyLinkSucceeded);
}

void presentLoginFlow(const std::weak_ptr<ui::ViewController>& vc) {
    // If the presenting controller is gone, the login flow is skipped.
    if (auto presenter = vc.lock())
        presenter->presentViewController(LoginVC::instanceNavigationController(), true);
}

void post(const std::string& platform, const std::string& text, const std::optional<ui::Image>& image,
          const ShareItem& item) {
    sdk::SocialPost socialPost{text, image, item.url};
    sdk::Clients::social()->post(platform, socialPost, item.vc,
                                 [completion = item.completion](sdk::SocialResponse response) {
                                     // The completion may be empty. When set, it receives true
                                     // only for the client's success code.
                                     if (completion)
                                         completion(response.responseCode == sdk::kSocialResponseSuccess);
                                 });
}

// Each post's share data is made afresh, so that a post without a link never carries the one before.
void resetShareData(const std::string& platform, const ShareItem& item) {
    sdk::SocialShareData& data = sdk::Clients::social()->shareData(platform);
    data = sdk::SocialShareData();
    data.url = item.url;
    data.title = item.title;
}

void showWeiboCard(const ShareItem& item, const std::optional<ui::Image>& image) {
    auto card = ShareView::instanceAndShowShareView();
    // Without a card, the share ends and the completion is never called.
    if (!card) return;
    card->imageView()->setImage(image);
    card->titleLabel()->setText(item.title.value_or(""));
    card->introLabel()->setText(item.intro.value_or(""));
    card->doneblock = [item, image](ShareView& card) {
        card.dismiss();
        std::string comment = card.textField()->text();
        // An empty comment is replaced with a fixed word.
        if (isEmptyString(comment)) comment = "转";
        // With comment "hi", title "T" and link "u", the text is "hi//#Tovika#《T》u". A missing
        // title or link adds nothing.
        const std::string text =
            base::format("%@//#Tovika#《%@》%@", comment, item.title.value_or(""), item.url.value_or(""));
        post(sdk::kSocialPlatformSina, text, image, item);
    };
}

void shareWithImage(const ShareItem& item, const std::optional<ui::Image>& image) {
    switch (item.to) {
        case SharePlatformWechatTimeline:
        case SharePlatformWechatSession:
            // The image is passed only when there is no link. The completion is never called on
            // this path.
            if (auto vc = item.vc.lock())
                MShare::openActivityShareViewWithVC(*vc, item.url, item.url ? std::nullopt : image);
            return;
        case SharePlatformQQ: {
            resetShareData(sdk::kSocialPlatformQQ, item);
            sdk::Clients::social()->shareData(sdk::kSocialPlatformQQ).qqMessageType =
                item.url ? sdk::kQQMessageTypeLink : sdk::kQQMessageTypeImage;
            post(sdk::kSocialPlatformQQ, item.intro.value_or(""), image, item);
            return;
        }
        case SharePlatformQzone:
            resetShareData(sdk::kSocialPlatformQzone, item);
            post(sdk::kSocialPlatformQzone, item.intro.value_or(""), image, item);
            return;
        case SharePlatformSina:
            showWeiboCard(item, image);
            return;
        // Handled in shareTitle before any item is built, so nothing is done here.
        case SharePlatformCopyLink:
            return;
    }
}

// Fetches the item's image (the packaged logo when there is none), then posts.
void fetchImageAndShare(ShareItem item) {
    auto finish = [item](std::optional<ui::Image> image) {
        // Both a missing image address and a failed download fall back to the packaged logo.
        if (!image) image = ui::Image::imageNamed(MShare::kFallbackImageName);
        shareWithImage(item, image);
    };
    if (isEmptyString(item.imageURL)) {
        finish(std::nullopt);
        return;
    }
    // The progress indicator stays up until the download answers, whatever the outcome.
    HubHelper::show();
    HLumaro::getImageWithURL(*item.imageURL, [finish](std::optional<ui::Image> image) {
        HubHelper::dismiss();
        finish(std::move(image));
    });
}

}  // namespace

void MShare::start() {
    auto client = sdk::Clients::social();
    client->setAppKey(umengKey());
    client->registerAdapter(sdk::SocialAdapter::QQ, {qqAppId(), qqAppKey(), client->defaultWebAddress()});
    client->registerAdapter(sdk::SocialAdapter::Sina, {weiboAppKey(), weiboAppSecret(),
                                                       client->callbackHostAddress() + "/sina2/callback"});
    // The adapter gets the account valid when start runs: the configured one if its key is a
    // registered scheme, otherwise the built-in one.
    const PBWeChatAccount account = MGlobal::weChatAuthAccount();
    client->registerAdapter(sdk::SocialAdapter::Wechat,
                            {account.key(), account.secret(), client->defaultWebAddress()});
}

bool MShare::handleOpenURL(const std::string& url) { return sdk::Clients::social()->handleOpenURL(url); }

std::shared_ptr<ShareToobar> MShare::openShareToobarWithTitle(const std::string& title,
                                                              ButtonsTouchedBlock block) {
    auto sheet = ShareToobar::instanceAndShow();
    if (!sheet) return nullptr;
    sheet->titleLabel()->setText(title);
    // The buttons hold the sheet weakly, so their blocks and the sheet do not keep each other
    // alive.
    std::weak_ptr<ui::View> weakSheet = sheet;
    for (const auto& button : sheet->buttonViews()) {
        button->touchedBlock = [weakSheet, block](ShareButtonView& button) {
            auto sheet = std::static_pointer_cast<ShareToobar>(weakSheet.lock());
            if (!sheet) return;
            // Each button's tag carries the SharePlatform value it stands for.
            const auto platform = static_cast<SharePlatform>(button.tag());
            // The block runs only after the dismissal finishes, so it can present another screen.
            sheet->dismiss([block, platform] {
                if (block) block(platform);
            });
        };
    }
    return sheet;
}

void MShare::shareTitle(const std::optional<std::string>& title, const std::optional<std::string>& intro,
                        const std::optional<std::string>& imageURL, const std::optional<std::string>& url,
                        SharePlatform to, std::weak_ptr<ui::ViewController> vc, Completion completion) {
    // Copy link needs no login and never calls the completion.
    if (to == SharePlatformCopyLink) {
        copyLink(url);
        return;
    }
    ShareItem item{title, intro, imageURL, url, to, vc, std::move(completion)};
    if (MUser::currentUser()) {
        fetchImageAndShare(std::move(item));
        return;
    }
    auto presenter = vc.lock();
    // With no presenting controller, a logged-out share ends silently.
    if (!presenter) return;
    showAlertViewWithBlock(*presenter->view(),
                           [item](int buttonIndex) {
                               // After the delay, button index 1 continues the share. Any other
                               // index opens the login flow and drops the share.
                               base::dispatchMainAfter(kLoginOfferDelay, [item, buttonIndex] {
                                   if (buttonIndex == 1)
                                       fetchImageAndShare(item);
                                   else
                                       presentLoginFlow(item.vc);
                               });
                           },
                           "温馨提示", "您还未登录，登录后分享才能获取收益。", "马上登录", {"继续分享"});
}

void MShare::openActivityShareViewWithVC(ui::ViewController& vc, const std::optional<std::string>& url,
                                         const std::optional<ui::Image>& image) {
    std::vector<ui::ActivityItem> items;
    // The link is added only when addressScheme finds a scheme in it, so a bare host name is left
    // out.
    if (url && !addressScheme(*url).empty()) items.push_back(ui::ActivityItem::url(*url));
    if (image) items.push_back(ui::ActivityItem::picture(*image));
    if (items.empty()) return;
    auto sheet = std::make_shared<ui::ActivityViewController>(std::move(items));
    // Excludes the system's own messaging, mail, printing, copying, saving and AirDrop targets.
    // Only third-party share targets remain.
    sheet->setExcludedActivityTypes({ui::ActivityType::Message, ui::ActivityType::Mail,
                                     ui::ActivityType::Print, ui::ActivityType::CopyToPasteboard,
                                     ui::ActivityType::AssignToContact, ui::ActivityType::SaveToCameraRoll,
                                     ui::ActivityType::AddToReadingList, ui::ActivityType::PostToVimeo,
                                     ui::ActivityType::AirDrop});
    vc.presentViewController(sheet, true);
}

}  // namespace tvk
