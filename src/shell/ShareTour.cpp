/*
 * Adds tour stops that drive the share flows: the picker, the Weibo card, the activity sheet and
 * an install alert. Each is opened through MShare or MArticle on the main navigation with a fixed
 * sample article.
 */
#include <memory>

#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "platform/ui/ActivitySheetView.h"
#include "platform/ui/AlertView.h"
#include "shell/MGlobal.h"
#include "shell/MGlobalMemCache.h"
#include "shell/MShare.h"
#include "shell/ShareView.h"
#include "shell/Tour.h"

namespace tvk {
namespace {

constexpr const char* kTitle = "春季养生：这五种食物不能错过";
constexpr const char* kIntro = "专家提醒，换季时节饮食要注意清淡，多吃应季蔬菜。";

}  // namespace

void addShareTourStops(Tour& tour) {
    tour.add("shell-share-picker", [](TourContext&) { MShare::openShareToobarWithTitle("分享到", nullptr); });

    // The tour runs logged out: past the login offer, as a member who shares anyway.
    tour.add("shell-share-weibo-card", [](TourContext& context) {
        MShare::shareTitle(kTitle, kIntro, std::nullopt, "http://www.tovika.com/a/1", SharePlatformSina,
                           context.mainNavigation(), nullptr);
        // When no alert is shown the flow goes straight on; either way the stop waits until a
        // ShareView is on screen.
        if (auto alert = ui::AlertView::topAlert()) alert->tapButton("继续分享");
        context.waitUntil([&] { return context.driver().findByClass<ShareView>() != nullptr; });
    });

    tour.add("shell-share-sheet", [](TourContext& context) {
        MShare::shareTitle(kTitle, kIntro, std::nullopt, "http://www.tovika.com/a/1", SharePlatformWechatTimeline,
                           context.mainNavigation(), nullptr);
        if (auto alert = ui::AlertView::topAlert()) alert->tapButton("继续分享");
        // The same article is shared to the WeChat timeline, and this stop waits for the activity
        // sheet rather than the card.
        context.waitUntil([&] { return context.driver().findByClass<ui::ActivitySheetView>() != nullptr; });
    });

    // A configuration that hands QQ shares to a browser, on a desktop with no browser app.
    tour.add("shell-share-install-alert", [](TourContext& context) {
        auto cache = MGlobalMemCache::instance();
        const auto saved = cache->appConfig();
        // The config is copied before the change, and the saved one is put back right after the
        // share call. So the changed setting is in force only while shareArticle runs.
        auto config = std::make_shared<PBConfig>(*saved);
        config->mutable_browsershareconfig()->set_qqfriendsharedtype(1);
        cache->setAppConfig(config);
        auto item = std::make_shared<ShareArticleItem>();
        item->setAid(1);
        item->setUrl("http://www.tovika.com/a/1");
        MArticle::shareArticle(item, SharePlatformQQ, context.mainNavigation(), nullptr);
        cache->setAppConfig(saved);
    });
}

}  // namespace tvk
