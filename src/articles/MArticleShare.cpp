/*
 * Shares an article item to a chosen platform. First, the server's browser configuration may claim
 * the target: it then builds a share link from the member's parameters and opens it in whichever
 * of two browser apps is present and not skipped, or it offers a download when neither is.
 * Otherwise the item's stored short link is used. Failing that, a short link is requested and the
 * article address with the uid added serves as a fallback. The last step hands the title, intro,
 * image and link to MShare.
 */
#include "accounts/MUser.h"
#include "articles/ClassHeldArticle.h"
#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "shell/MGlobal.h"
#include "shell/MShare.h"
#include "shell/ShareLinks.h"
#include "widgets/BlockAlerts.h"

namespace tvk {
namespace {

// Whether the configuration hands the target's shares to a browser app, and the share type its links carry.
struct BrowserTarget {
    // Only 1 sends the target through the browser. Targets missing from the switch keep 0, so they
    // always take the normal link share.
    int32_t type = 0;
    const char* shareType = "";
};

// Each listed platform reads its own field from the configuration and gets the shareType text its
// link carries; any other value returns the default.
BrowserTarget browserTarget(const PBBrowserShareConfig& config, long to) {
    switch (to) {
        case SharePlatformWechatTimeline:
            return {config.wechattimelinesharedtype(), "weixinFriend"};
        case SharePlatformWechatSession:
            return {config.wechatfriendsharedtype(), "weixin"};
        case SharePlatformQQ:
            return {config.qqfriendsharedtype(), "QQ"};
        case SharePlatformQzone:
            return {config.qzonesharedtype(), "QZone"};
        case SharePlatformSina:
            return {config.weibosharedtype(), "sinaWeibo"};
        default:
            return {};
    }
}

// Returns 0 when no member is logged in, which is the uid that goes into the links then.
int32_t currentUid() {
    auto user = MUser::currentUser();
    return user ? user->uid() : 0;
}

// Opens a browser app's address; one that cannot be an address opens nothing.
void openBrowserAddress(const std::string& address) {
    // An address with no readable scheme is dropped without calling openURL.
    if (addressScheme(address).empty()) return;
    ui::Application::shared().openURL(address);
}

// The browser path: true when the configuration took the share (whatever came of it).
bool shareThroughBrowser(ShareArticleItem& item, long to, const std::weak_ptr<ui::ViewController>& vc) {
    const auto config = MGlobal::browserShareConfig();
    const BrowserTarget target = browserTarget(*config, to);
    // Any type other than 1 returns false, and the caller then shares the usual link.
    if (target.type != 1) return false;

    // The configured base address is used unless it is empty. In that case the article's own
    // address is used, or an empty string if the article has none.
    const std::string base =
        isEmptyString(config->browsersharedurl()) ? item.url().value_or("") : config->browsersharedurl();
    auto user = MUser::currentUser();
    const std::string params = user ? user->articlesharedparams() : std::string();
    // Without member parameters, the query is added by addressWithQuery: uid 7, target QQ and aid
    // 42 give uid=7&shareType=QQ&sharebrowser=1&aid=42. With parameters, base and parameters are
    // joined with no separator, and the type and aid follow after "&".
    if (isEmptyString(params)) {
        item.setShareURL(addressWithQuery(base, base::format("uid=%d&shareType=%@&sharebrowser=1&aid=%d",
                                                             currentUid(), target.shareType, item.aid())));
    } else {
        item.setShareURL(
            base::format("%@%@&shareType=%@&aid=%d", base, params, target.shareType, item.aid()));
    }

    auto& app = ui::Application::shared();
    const std::string shareURL = item.shareURL().value_or("");
    // The first browser the device can open wins, unless hidebrowser skips it: 1 skips the first
    // browser and 2 skips the second. Once the link is opened the share counts as taken.
    if (app.canOpenURL("mttbrowser://") && config->hidebrowser() != 1) {
        openBrowserAddress(base::format("mttbrowser://url=%@", shareURL));
        return true;
    }
    if (app.canOpenURL("ucbrowser://") && config->hidebrowser() != 2) {
        openBrowserAddress(base::format("ucbrowser://%@", shareURL));
        return true;
    }
    auto presenter = vc.lock();
    // With the screen gone no alert appears, yet true is still returned, so no ordinary link share
    // follows.
    if (!presenter) return true;
    showAlertViewWithBlock(*presenter->view(),
                           [downloadURL = config->browserdownloadurl()](int buttonIndex) {
                               // Only button index 1 goes on to the download address; every other
                               // index does nothing.
                               if (buttonIndex != 1) return;
                               // The address comes from the server: only a web page may be opened from it.
                               const std::string scheme = addressScheme(downloadURL);
                               if (scheme == "http" || scheme == "https")
                                   ui::Application::shared().openURL(downloadURL);
                           },
                           "提示", "分享文章需要安装腾讯QQ浏览器或UC浏览器。是否安装？", "否", {"是"});
    return true;
}

// Whatever shareURL holds at this point is the link that gets shared, including nullopt. The
// platform is cast directly from to.
void shareWithLink(const std::shared_ptr<ShareArticleItem>& item, long to,
                   const std::weak_ptr<ui::ViewController>& vc, const MArticle::ShareCompletion& completion) {
    MShare::shareTitle(item->title(), item->intro(), item->imageURL(), item->shareURL(),
                       static_cast<SharePlatform>(to), vc, completion);
}

}  // namespace

void MArticle::shareArticle(const std::shared_ptr<ShareArticleItem>& item, long to,
                            std::weak_ptr<ui::ViewController> vc, ShareCompletion completion) {
    // A null item does nothing, and the completion never runs.
    if (!item) return;
    // Once the browser path has taken the target, no link share runs and this code never calls the
    // completion.
    if (shareThroughBrowser(*item, to, vc)) return;

    // A short link already fetched for this same item object is reused with no request.
    if (!isEmptyString(item->shortURL())) {
        item->setShareURL(item->shortURL());
        shareWithLink(item, to, vc, completion);
        return;
    }
    auto model = classHeldArticle();
    std::weak_ptr<MArticle> weakModel = model;
    model->getArticleSharedShortURLWithId(
        item->aid(), [weakModel, item, to, vc, completion = std::move(completion)](
                         std::optional<std::string> url, std::optional<base::Error> error) {
            // A good answer fills both shortURL and shareURL, so the next share from this object
            // skips the request.
            if (!error && !isEmptyString(url)) {
                item->setShortURL(url);
                item->setShareURL(url);
            } else if (!isEmptyString(item->url())) {
                // The short link is asked again at the next share.
                item->setShareURL(addressWithQuery(*item->url(), base::format("uid=%d", currentUid())));
            } else {
                // A record without an address has no link to share.
                item->setShareURL(std::nullopt);
            }
            // Every branch ends here, so the completion reaches MShare even when the link is
            // nullopt. The model is released only after that.
            shareWithLink(item, to, vc, completion);
            releaseClassHeldArticle(weakModel);
        });
}

}  // namespace tvk
