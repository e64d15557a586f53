#include "shell/AppConfig.h"

#include "accounts/MUser.h"
#include "accounts/MUserInfo.h"
#include "accounts/MemberDisplayTexts.h"
#include "articles/MArticle.h"
#include "core/net/TVKConnection.h"
#include "earnings/MHongBao.h"
#include "shell/MGlobal.h"
#include "shell/MPush.h"
#include "shell/UMAnalytisHook.h"
#include "shell/UpdatePlugin.h"
#include "shopping/MShopping.h"
#include "widgets/HubHelper.h"

namespace tvk {

void AppConfig::prepareForAppLaunch(const std::function<void()>&) {
    if (auto user = MUser::currentUser()) {
        // Nobody waits for these answers.
        MUser::refreshUserFromNet(nullptr);
        MArticle::getUserFavoriteArticles(nullptr);
        MPush::addAlias(uidString(*user), kPushAliasTypeUser);
    }
    MGlobal::getAppConfigFromNet(nullptr);
    UpdatePlugin::showIfNeeded();
    UMAnalytisHook::startUMAnalytis();
    MHongBao::getHongBaoAds(nullptr);
}

void AppConfig::prepareForUserDidLogin(const std::function<void()>& block) {
    MArticle::clearUserArticleMemCaches();
    if (auto user = MUser::currentUser()) MPush::addAlias(uidString(*user), kPushAliasTypeUser);
    if (block) block();
}

void AppConfig::prepareForUserLogout(const std::function<void()>& block) {
    MArticle::clearUserArticleMemCaches();
    MShopping::clearUserShoppingMemCache();
    TVKConnection::clearUserContentionQueue();
    // The cancelled requests never complete, so a spinner waiting for one of them would stay up,
    // taking every touch.
    HubHelper::dismissSpinner();
    // After the queue: no download still running can store a photo again.
    MUserInfo::removeIdCardPhotos();
    if (auto user = MUser::currentUser()) MPush::removeAlias(uidString(*user), kPushAliasTypeUser);
    if (block) block();
}

}  // namespace tvk
