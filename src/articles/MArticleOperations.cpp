/*
 * Sends three kinds of article request through MArticle. One finds the share record for an article
 * id, and fetches the article when no stored record is found. One asks the server for a short
 * share link. One sends an operation code: a code of zero or more goes to a shared endpoint as it
 * is, and a negative code goes, negated, to a member endpoint along with the login info. A member
 * favourite or unfavourite that succeeds is also written to the memory cache's favourite ids.
 */
#include "accounts/MUser.h"
#include "articles/ClassHeldArticle.h"
#include "articles/MArticle.h"
#include "articles/MArticleMemCache.h"
#include "articles/ShareArticleItem.h"
#include "core/net/ModelRequest.h"

namespace tvk {

// The call ends in exactly one completion, either at once from the store or after the fetch.
void MArticle::getShareItemCacheWithId(int32_t aid, ShareItemCompletion completion) {
    auto item = std::make_shared<ShareArticleItem>();
    item->setAid(aid);
    // A record that freshWithKeyField fills by its aid answers at once, with no request.
    if (item->freshWithKeyField()) {
        completion(item);
        return;
    }
    // The class-held model is captured only weakly and is released after the completion has run,
    // so the answer does not keep the model alive.
    auto model = classHeldArticle();
    std::weak_ptr<MArticle> weakModel = model;
    model->getArticleWithId(aid, [weakModel, item, completion = std::move(completion)](
                                     std::shared_ptr<const PBArticle> article, std::optional<base::Error>) {
        // A failed fetch, or one with no article, still hands back the item made above, which
        // holds only the aid, so the caller never gets null.
        completion(article ? ShareArticleItem::itemWithArticle(*article) : item);
        releaseClassHeldArticle(weakModel);
    });
}

void MArticle::getArticleSharedShortURLWithId(int32_t aid, ShortURLCompletion completion) {
    PBGetArticleShortURLParams params;
    auto user = MUser::currentUser();
    // A logged-out member sends uid 0.
    params.set_uid(user ? user->uid() : 0);
    params.set_aid(aid);
    startModelRequest(*this, "article/getShortSharedURL", serializedBytes(params), RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              // The answer bytes are parsed into PBArticleSharedShortURL, and only
                              // its url goes on to the completion.
                              return std::optional(parseAnswer<PBArticleSharedShortURL>(result).url());
                          });
                      });
}

void MArticle::operate(int32_t code, int32_t aid, ErrorCompletion completion) {
    // The sign chooses the path. For example, code 2 is sent to article/operate with operate 2,
    // while code -2 is sent to article/userOperate with operate 2 and the login info.
    if (code >= 0) {
        PBOperateArticleParams params;
        params.set_aid(aid);
        params.set_operate(code);
        startModelRequest(*this, "article/operate", serializedBytes(params), RequestQueue::Shared,
                          [completion = std::move(completion)](const std::optional<base::Bytes>&,
                                                               const std::optional<base::Error>& error) {
                              // Any answer body is ignored; only the error reaches the caller.
                              completion(error);
                          });
        return;
    }
    PBUserOperateArticleParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    params.set_aid(aid);
    params.set_operate(-code);
    startModelRequest(*this, "article/userOperate", serializedBytes(params), RequestQueue::User,
                      [code, aid, completion = std::move(completion)](
                          const std::optional<base::Bytes>&, const std::optional<base::Error>& error) {
                          // The captured code is compared before it is negated. The cache changes
                          // only when there is no error, so a failed request leaves the local
                          // favourites as they were. {aid} is a list of one id.
                          if (!error && (code == ArticleOperateFavorite || code == ArticleOperateUnfavorite))
                              MArticleMemCache::sharedInstance()->addOrRemove(code == ArticleOperateFavorite,
                                                                              {aid});
                          completion(error);
                      });
}

}  // namespace tvk
