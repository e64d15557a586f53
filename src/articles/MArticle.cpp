#include "articles/MArticle.h"

#include <algorithm>
#include <stdexcept>

#include <google/protobuf/arena.h>

#include "accounts/MUser.h"
#include "articles/MArticleMemCache.h"
#include "articles/ShareArticleItem.h"
#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/store/TVKCache.h"
#include "platform/base/Format.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

// Stores the answer as it came; an answer without bytes removes the entry.
void cacheAnswer(const std::optional<base::Bytes>& result, const std::string& key) {
    TVKCache::setObject(result ? base::Value::bytes(*result) : base::Value(), key, TVKCacheTypeFile);
}

// The articles of an article list's bytes; nothing when they are not a list. A page lives in one arena
// that goes with the last of its articles, and is freed off the main thread: a list that lets a page go
// does not free every string of every article there one by one.
std::optional<MArticle::Articles> articlesIn(const base::Bytes& bytes) {
    google::protobuf::ArenaOptions options;
    options.start_block_size = std::max<size_t>(1024, 3 * bytes.size());
    std::shared_ptr<google::protobuf::Arena> arena(new google::protobuf::Arena(options),
                                                   [](google::protobuf::Arena* page) {
                                                       releaseOffMainThread(std::shared_ptr<void>(page));
                                                   });
    auto* list = google::protobuf::Arena::CreateMessage<PBArticleList>(arena.get());
    if (!list->ParsePartialFromString(bytes)) return std::nullopt;
    MArticle::Articles articles;
    articles.reserve(static_cast<size_t>(list->articlearray_size()));
    for (const auto& article : list->articlearray()) articles.emplace_back(arena, &article);
    return articles;
}

// An article list answer, or a stored one; nothing, or bytes that are not a list, give an empty list.
MArticle::Articles parseArticles(const std::optional<base::Bytes>& data) {
    return articlesIn(data.value_or(base::Bytes())).value_or(MArticle::Articles());
}

MArticle::Articles cachedArticles(const std::string& key) {
    return parseArticles(TVKCache::dataObjectForKey(key, TVKCacheTypeFile));
}

// The list calls parse their answer on the network thread and hand what they keep to the store's write
// queue from there, as soon as the answer is read: the main thread only takes the parsed articles. An
// answer that does not parse keeps nothing. The cache key is known when the call starts; nothing is cached
// under an empty one.
std::any parseArticleList(const std::optional<base::Bytes>& result, const std::string& cacheKey) {
    auto articles = articlesIn(result.value_or(base::Bytes()));
    if (!articles) throw std::runtime_error("the answer is not an article list");
    if (!cacheKey.empty()) cacheAnswer(result, cacheKey);
    MArticle::saveShareItemWithArticles(*articles);
    return std::move(*articles);
}

TVKResultParser articleListParser(std::optional<std::string> cacheKey) {
    return {&parseArticleList, cacheKey.value_or("")};
}

// The common end of the list calls: take the parsed list and keep on the main thread what only it may
// (nothing for most), inside the guarded step.
void finishArticleList(std::any& read, const std::optional<base::Error>& error,
                       const MArticle::ArticlesCompletion& completion,
                       const std::function<void(const MArticle::Articles&)>& keep = nullptr) {
    finishModelAnswer(error, completion, [&] {
        auto articles = takeParsed<MArticle::Articles>(read);
        if (keep) keep(articles);
        return std::optional(std::move(articles));
    });
}

}  // namespace

void MArticle::getArticleCategorys(CategoriesCompletion completion) {
    startModelRequest(
        *this, "article/getCategoryList", std::nullopt, RequestQueue::Shared,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            finishModelAnswer(error, completion, [&]() -> std::optional<ArticleCategoryNames> {
                auto reply = parseAnswer<PBArticleCategoryList>(result);
                // An empty list is no failure, but leaves every list as it is.
                if (reply.catearray_size() == 0) return std::nullopt;
                auto cache = MArticleMemCache::sharedInstance();
                MArticleMemCache::Categories categories;
                std::vector<std::string> replyNames;
                for (const auto& category : reply.catearray()) {
                    categories.push_back(std::make_shared<const PBArticleCategory>(category));
                    replyNames.push_back(category.name());
                }
                cache->setAllCategoryCache(std::move(categories), *result);
                auto merged = mergeArticleCategoryNames(
                    replyNames, {cache->selectedCategoryNamesCache(), cache->unselectedCategoryNamesCache()});
                cache->setSelectedCategoryNamesCache(merged.selected);
                cache->setUnselectedCategoryNamesCache(merged.unselected);
                return merged;
            });
        });
}

void MArticle::getArticlesWithCategoryId(int32_t cid, int32_t lastArticleTime,
                                         ArticlesCompletion completion) {
    PBGetArticleListParams params;
    params.set_time(lastArticleTime);
    params.set_cid(cid);
    // Only the newest page is kept; older pages are appended by the list alone.
    auto cacheKey = lastArticleTime == 0 ? std::optional(articleListKeyWithIdx(cid)) : std::nullopt;
    startModelRequest(*this, "article/getArticleList", serializedBytes(params), RequestQueue::Shared,
                      articleListParser(std::move(cacheKey)),
                      [completion = std::move(completion)](const std::optional<base::Bytes>&, std::any& read,
                                                           const std::optional<base::Error>& error) {
                          finishArticleList(read, error, completion);
                      });
}

void MArticle::getArticleWithId(int32_t aid, ArticleCompletion completion) {
    PBGetArticleParams params;
    params.set_aid(aid);
    startModelRequest(*this, "article/getArticle", serializedBytes(params), RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto article =
                                  std::make_shared<const PBArticle>(parseAnswer<PBArticle>(result));
                              // An answer without an article is no success: nothing to show or to share.
                              if (article->id_p() < 1) throw std::runtime_error("the answer has no article");
                              saveShareItemWithArticles({article});
                              return article;
                          });
                      });
}

void MArticle::getArticleRankWithType(long type, ArticlesCompletion completion) {
    PBGetArticleRankListParams params;
    params.set_ranktype(static_cast<int32_t>(type));
    startModelRequest(*this, "article/getRankList", serializedBytes(params), RequestQueue::Shared,
                      articleListParser(articleRankKeyWithType(type)),
                      [completion = std::move(completion)](const std::optional<base::Bytes>&, std::any& read,
                                                           const std::optional<base::Error>& error) {
                          finishArticleList(read, error, completion);
                      });
}

void MArticle::getUserFavoriteArticles(ArticlesCompletion completion) {
    startModelRequest(
        classOwner<MArticle>(), "article/getUserArticleList", serializedBytes(MUser::loginInfo()),
        RequestQueue::User, articleListParser(std::nullopt),
        [completion = std::move(completion)](const std::optional<base::Bytes>& result, std::any& read,
                                             const std::optional<base::Error>& error) {
            finishArticleList(read, error, completion, [&](const Articles& articles) {
                // The key of the member current when the answer arrives: known on the main thread only.
                cacheAnswer(result, userFavoriteArticlesKey());
                MArticleMemCache::ArticleIds ids;
                for (const auto& article : articles) ids.push_back(article->id_p());
                MArticleMemCache::sharedInstance()->addOrRemove(true, ids);
            });
        });
}

MArticle::Articles MArticle::articleListCacheWithCateIndex(int32_t cid) {
    return cachedArticles(articleListKeyWithIdx(cid));
}

MArticle::Articles MArticle::articleRankListCacheWithType(long type) {
    return cachedArticles(articleRankKeyWithType(type));
}

MArticle::Articles MArticle::userFavoriteArticlesCache() { return cachedArticles(userFavoriteArticlesKey()); }

std::string MArticle::articleListKeyWithIdx(int32_t cid) {
    return base::format("%@_%d", "ArticleListCache", cid);
}

std::string MArticle::articleRankKeyWithType(long type) {
    return base::format("%@_%ld", "ArticleRankCache", type);
}

std::string MArticle::userFavoriteArticlesKey() { return memberCacheKey("UserFavoriteArticlesCache"); }

std::shared_ptr<const PBArticleCategory> MArticle::categoryWithName(const std::string& name) {
    for (const auto& category : MArticleMemCache::sharedInstance()->allCategoryCache()) {
        if (category->name() == name) return category;
    }
    return nullptr;
}

bool MArticle::userDidFavoriteArticle(int32_t aid) {
    return MArticleMemCache::sharedInstance()->didFavoriteArticle(aid);
}

bool MArticle::didReadArticle(int32_t aid) { return MArticleMemCache::sharedInstance()->didReadArticle(aid); }

void MArticle::readArticle(int32_t aid) { MArticleMemCache::sharedInstance()->readArticle(aid); }

void MArticle::clearUserArticleMemCaches() { MArticleMemCache::sharedInstance()->clearUserArticleCaches(); }

void MArticle::saveShareItemWithArticles(const Articles& articles) {
    ShareArticleItem::saveWithArticles(articles);
}

std::string MArticle::articleAppShowURLWithURL(const std::string& url) {
    const char* separator = url.find('?') != std::string::npos ? "&" : "?";
    return base::format("%@%@%@", url, separator, "from=appshow");
}

}  // namespace tvk
