#include "shell/AppConfig.h"

#include "accounts/MUser.h"
#include "accounts/MemberDisplayTexts.h"
#include "articles/MArticle.h"
#include "core/net/TVKConnection.h"
#include "shell/MPush.h"
#include "shopping/MShopping.h"

namespace tvk {

void AppConfig::prepareForUserDidLogin(const std::function<void()>& block) {
    MArticle::clearUserArticleMemCaches();
    if (auto user = MUser::currentUser()) MPush::addAlias(uidString(*user), kPushAliasTypeUser);
    if (block) block();
}

void AppConfig::prepareForUserLogout(const std::function<void()>& block) {
    MArticle::clearUserArticleMemCaches();
    MShopping::clearUserShoppingMemCache();
    TVKConnection::clearUserContentionQueue();
    if (auto user = MUser::currentUser()) MPush::removeAlias(uidString(*user), kPushAliasTypeUser);
    if (block) block();
}

}  // namespace tvk
