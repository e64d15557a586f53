#include "articles/ArticleDisplayTexts.h"

#include <map>

#include "core/util/DateTexts.h"
#include "platform/base/Format.h"

namespace tvk {

namespace {

// Categories are shared and never changed, so the flag sits beside each object rather than in it.
// Main thread only, like the list pages that use it.
using RefreshFlags = std::map<std::weak_ptr<const PBArticleCategory>, bool, std::owner_less<>>;

RefreshFlags& refreshFlags() {
    static RefreshFlags flags;
    return flags;
}

}  // namespace

std::string readNumString(const PBArticle& article) { return base::format("%d", article.readnum()); }

std::string shareNumString(const PBArticle& article) { return base::format("%d", article.sharenum()); }

std::string timeString(const PBArticle& article) {
    return shortString(base::Date::fromTimeIntervalSince1970(article.time()));
}

std::string descString(const PBArticle& article) { return base::format("阅读  %d", article.readnum()); }

bool didRefreshSicnceOpen(const std::shared_ptr<const PBArticleCategory>& category) {
    if (!category) return false;
    const auto& flags = refreshFlags();
    const auto found = flags.find(category);
    return found != flags.end() && found->second;
}

void setDidRefreshSicnceOpen(const std::shared_ptr<const PBArticleCategory>& category, bool didRefresh) {
    if (!category) return;
    auto& flags = refreshFlags();
    // Channels of an earlier answer that nobody holds any more.
    std::erase_if(flags, [](const auto& entry) { return entry.first.expired(); });
    flags[category] = didRefresh;
}

}  // namespace tvk
