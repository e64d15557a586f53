/*
 * Answers the article requests of the sample server from the state kept in SampleWorld. Each
 * handler parses its request message, reads or changes the world, and wraps the result with ok or
 * fail. addArticleOperations then registers each handler under its path in the operation table.
 * Lists are cut to fixed sizes, and the hot channel matches every article. A member's favourites
 * are kept newest first, so favouriting an article again moves it to the front.
 */
#include <algorithm>
#include <iostream>

#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

// Page size of articleList: at most six matching articles per answer.
constexpr int kArticlesPerPage = 6;
constexpr int kRankLength = 10;
// The channel that shows the articles of every channel.
constexpr int32_t kHotChannel = 1;

// The hot channel accepts any article; otherwise cid must be among the article's channels, so an
// article with no channels shows only in the hot channel.
bool inChannel(const SampleWorld& world, const PBArticle& article, int32_t cid) {
    if (cid == kHotChannel) return true;
    const auto& channels = world.channelsOf(article.id_p());
    return std::find(channels.begin(), channels.end(), cid) != channels.end();
}

// Newest first; an older page holds the articles older than the last one shown.
Answer articleList(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetArticleListParams>(request);
    PBArticleList list;
    for (const auto& article : world.articles()) {
        // The loop stops once the page is full, so articles after the sixth match are never looked
        // at.
        if (list.articlearray_size() >= kArticlesPerPage) break;
        // A time of 0 asks for the first page; otherwise only strictly older articles pass, e.g.
        // time 1000 keeps an article of 999 and skips one of 1000.
        if (params.time() != 0 && article.time() >= params.time()) continue;
        if (inChannel(world, article, params.cid())) *list.add_articlearray() = article;
    }
    return ok(list);
}

Answer oneArticle(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetArticleParams>(request);
    const auto* article = world.article(params.aid());
    if (!article) return fail(0, "文章不存在或已下架");
    return ok(*article);
}

// The most read articles of the last day, week or month.
Answer rankList(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetArticleRankListParams>(request);
    // Spans in seconds for a day, a week and thirty days; the clamp sends a negative ranktype to
    // the day and anything above 2 to the thirty days.
    static constexpr int32_t kSpans[] = {86400, 7 * 86400, 30 * 86400};
    const int32_t span = kSpans[std::clamp(params.ranktype(), 0, 2)];
    std::vector<PBArticle> ranked;
    for (const auto& article : world.articles()) {
        if (article.time() >= world.now() - span) ranked.push_back(article);
    }
    // The stable sort keeps the world's order among articles with equal read counts.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const PBArticle& a, const PBArticle& b) { return a.readnum() > b.readnum(); });
    PBArticleList list;
    for (size_t i = 0; i < ranked.size() && i < kRankLength; ++i) *list.add_articlearray() = ranked[i];
    return ok(list);
}

Answer favourites(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    PBArticleList list;
    for (int32_t aid : member->favourites) {
        if (const auto* article = world.article(aid)) *list.add_articlearray() = *article;
    }
    return ok(list);
}

// 1 favourites an article, 2 removes the favourite.
Answer userOperate(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserOperateArticleParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    if (!world.article(params.aid())) return fail(0, "文章不存在或已下架");
    auto& ids = member->favourites;
    // Removing every copy first keeps the list free of duplicates and lets a repeated favourite
    // move the article to the front.
    ids.erase(std::remove(ids.begin(), ids.end(), params.aid()), ids.end());
    if (params.operate() == 1) {
        ids.insert(ids.begin(), params.aid());
    } else if (params.operate() != 2) {
        return fail(0, "不支持的操作");
    }
    return ok();
}

// 3 reports an article; the report is only logged here.
Answer operate(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBOperateArticleParams>(request);
    if (!world.article(params.aid())) return fail(0, "文章不存在或已下架");
    if (params.operate() != 3) return fail(0, "不支持的操作");
    std::cerr << "article " << params.aid() << " reported" << std::endl;
    return ok();
}

Answer shortSharedUrl(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetArticleShortURLParams>(request);
    if (!world.article(params.aid())) return fail(0, "文章不存在或已下架");
    PBArticleSharedShortURL link;
    // The link is the server address, "s/", the article id, a dash and the user id, e.g. aid 12
    // and uid 7 give base + "s/12-7".
    link.set_url(world.baseUrl() + "s/" + std::to_string(params.aid()) + "-" + std::to_string(params.uid()));
    return ok(link);
}

}  // namespace

void addArticleOperations(OperationTable& table) {
    // The channel list needs no request fields, so the request bytes are ignored.
    table["article/getCategoryList"] = [](SampleWorld& world, const base::Bytes&) {
        return ok(world.channels());
    };
    table["article/getArticleList"] = articleList;
    table["article/getArticle"] = oneArticle;
    table["article/getRankList"] = rankList;
    table["article/getUserArticleList"] = favourites;
    table["article/userOperate"] = userOperate;
    table["article/operate"] = operate;
    table["article/getShortSharedURL"] = shortSharedUrl;
}

}  // namespace sample
