#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "articles/ArticleCategoryMerge.h"
#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "proto/Article.pb.h"

namespace ui {
class ViewController;
}

namespace tvk {

class ShareArticleItem;

// ArticleOperate: what operate() asks of the server. The negative ones need the login.
enum ArticleOperate : int32_t {
    ArticleOperateFavorite = -1,
    ArticleOperateUnfavorite = -2,
    ArticleOperateReport = 3,
};

// ArticleRankType: the ranking's period, the index of the ranking screen's tab.
enum ArticleRankType : long {
    ArticleRankTypeDay = 0,
    ArticleRankTypeWeek = 1,
    ArticleRankTypeMonth = 2,
};

// The article model. Request operations run on a fresh MArticle that the caller keeps alive until the
// completion has run; freeing it first cancels the request and no completion runs. Every completion
// runs on the main thread, at most once. Cache readers and the favourite state are class operations.
class MArticle : public MXObject {
  public:
    // Articles are parsed afresh for every answer and never changed afterwards.
    using Articles = std::vector<std::shared_ptr<const PBArticle>>;
    using CategoriesCompletion =
        ModelCompletion<void(std::optional<ArticleCategoryNames> names, std::optional<base::Error> error)>;
    using ArticlesCompletion =
        ModelCompletion<void(std::optional<Articles> articles, std::optional<base::Error> error)>;
    using ArticleCompletion =
        ModelCompletion<void(std::shared_ptr<const PBArticle> article, std::optional<base::Error> error)>;
    using ShareItemCompletion = ModelCompletion<void(std::shared_ptr<ShareArticleItem> item)>;
    using ShortURLCompletion =
        ModelCompletion<void(std::optional<std::string> url, std::optional<base::Error> error)>;
    using ErrorCompletion = ModelCompletion<void(std::optional<base::Error> error)>;
    using ShareCompletion = ModelCompletion<void(bool success)>;

    // Channels: merges a non-empty answer into the member's two channel-name lists and hands them over.
    // An empty answer changes nothing and hands over neither lists nor an error.
    void getArticleCategorys(CategoriesCompletion completion);
    // Articles of a channel older than lastArticleTime, or the newest with 0; only the newest page is
    // cached. The list calls hand what they keep (the cached answer, the share records) to the store as
    // the answer is read, off the main thread: it is there when their completion runs.
    void getArticlesWithCategoryId(int32_t cid, int32_t lastArticleTime, ArticlesCompletion completion);
    // An answer without an article (id below 1) is the parse error, and nothing is mirrored.
    void getArticleWithId(int32_t aid, ArticleCompletion completion);
    void getArticleRankWithType(long type, ArticlesCompletion completion);
    // The member's favourites, on the user queue with the login info; their ids join the favourite ids.
    static void getUserFavoriteArticles(ArticlesCompletion completion);

    // The last answers kept in the cache; empty when nothing is stored or it does not parse.
    static Articles articleListCacheWithCateIndex(int32_t cid);
    static Articles articleRankListCacheWithType(long type);
    static Articles userFavoriteArticlesCache();

    static std::string articleListKeyWithIdx(int32_t cid);
    static std::string articleRankKeyWithType(long type);
    // Of the current member (uid 0 when logged out), formed anew for each use.
    static std::string userFavoriteArticlesKey();

    // The first channel of that name, or nothing.
    static std::shared_ptr<const PBArticleCategory> categoryWithName(const std::string& name);
    static bool userDidFavoriteArticle(int32_t aid);
    static bool didReadArticle(int32_t aid);
    static void readArticle(int32_t aid);
    // Drops the member's favourite and read ids from memory; at every change of member.
    static void clearUserArticleMemCaches();

    // Stores (or rewrites by aid) one share record per article on the store's background queue, so that
    // an article known only by its id can still be shared; returns at once.
    static void saveShareItemWithArticles(const Articles& articles);

    // The share record of an article: the stored one at once (inside the call), else one built from the
    // article fetched now, or a record holding only the id when that fetch fails.
    static void getShareItemCacheWithId(int32_t aid, ShareItemCompletion completion);
    // The server's short link for sharing the article as the current member.
    void getArticleSharedShortURLWithId(int32_t aid, ShortURLCompletion completion);
    // Favourite and unfavourite go on the user queue with the login info and change the favourite ids only
    // when the server agreed; other codes go on the shared queue. The answer's bytes are not read.
    void operate(int32_t code, int32_t aid, ErrorCompletion completion);
    // Shares the article to a target (SharePlatform): through a browser app when the configuration says so
    // for that target, else with the server's short link (asked once per record while it answers) through
    // the share front, whose completion rules hold.
    static void shareArticle(const std::shared_ptr<ShareArticleItem>& item, long to,
                             std::weak_ptr<ui::ViewController> vc, ShareCompletion completion);

    // The article page's address: the marker that the page is shown inside the app, added as a query.
    static std::string articleAppShowURLWithURL(const std::string& url);
};

}  // namespace tvk
