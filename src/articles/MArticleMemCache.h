#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "proto/Article.pb.h"

namespace tvk {

// The article area's memory front of the keyed cache: the channels, the member's two channel-name
// lists, the article page's font size, and the member's favourite ids and read marks. Each field is read
// from the store (or the package default) once a value is found and then served from memory.
class MArticleMemCache {
  public:
    // Shared so that the list pages can tell a channel by its object.
    using Categories = std::vector<std::shared_ptr<const PBArticleCategory>>;
    using ArticleIds = std::vector<int32_t>;

    static std::shared_ptr<MArticleMemCache> sharedInstance();

    const Categories& allCategoryCache();
    // Replaces the memory copy and stores the raw answer bytes.
    void setAllCategoryCache(Categories categories, const base::Bytes& data);

    const std::vector<std::string>& selectedCategoryNamesCache();
    void setSelectedCategoryNamesCache(std::vector<std::string> names);
    const std::vector<std::string>& unselectedCategoryNamesCache();
    void setUnselectedCategoryNamesCache(std::vector<std::string> names);

    // "ff12", "ff14" or "ff16"; "ff14" while none is stored.
    std::string detailArticleFontSize();
    void setDetailArticleFontSize(const std::string& fontSize);

    // Keys of the current member, formed anew for each use (uid 0 when logged out).
    static std::string userFavoriteArticlesCacheKey();
    static std::string userReadArticlesCacheKey();

    const ArticleIds& userFavoriteArticleIdsCache();
    const ArticleIds& userReadArticleIdsCache();
    // Adds the favourite ids the list lacks, or removes the ones it holds; stores the list once, if it
    // changed.
    void addOrRemove(bool add, const ArticleIds& favoriteArticleIds);
    bool didFavoriteArticle(int32_t aid);
    bool didReadArticle(int32_t aid);
    // Marks the article read; a mark already there writes nothing.
    void readArticle(int32_t aid);
    // Drops both id lists from memory, so the next use loads those of the then current member.
    void clearUserArticleCaches();

  private:
    std::optional<Categories> allCategories_;
    std::optional<std::vector<std::string>> selectedNames_;
    std::optional<std::vector<std::string>> unselectedNames_;
    std::optional<std::string> fontSize_;
    std::optional<ArticleIds> favoriteIds_;
    std::optional<ArticleIds> readIds_;
};

}  // namespace tvk
