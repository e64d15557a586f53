/*
 * Keeps in memory the article values stored through TVKCache: categories, the two channel-name
 * lists, the article font size and the current member's favourite and read ids. Each reader loads
 * its value on first use into an optional member and then returns the held copy; setters replace
 * the held copy and write the store in the same call. Categories and channel names fall back to
 * copies shipped with the app when the file store has none. The id lists keep the member key
 * current at their first read, so clearUserArticleCaches must run when the member changes.
 */
#include "articles/MArticleMemCache.h"

#include <algorithm>

#include "accounts/MUser.h"
#include "core/store/TVKCache.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Testing.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

constexpr const char* kAllCategoryKey = "ArticleAllCategoryCache";
constexpr const char* kSelectedCategoryKey = "ArticleSelectedCategoryCache";
constexpr const char* kUnselectedCategoryKey = "ArticleUnselectedCategoryCache";
constexpr const char* kFontSizeKey = "DetailArticleFontSize";
constexpr const char* kDefaultFontSize = "ff14";
constexpr const char* kFavoriteIdsKey = "UserFavoriteArticleIdsCache";
constexpr const char* kReadIdsKey = "UserReadArticleIdsCache";

// No bytes, or bytes that do not parse as a category list, give an empty list; each category is
// copied into its own shared const object.
MArticleMemCache::Categories parseCategories(const std::optional<base::Bytes>& data) {
    MArticleMemCache::Categories categories;
    auto list = parseMessage<PBArticleCategoryList>(data.value_or(base::Bytes()));
    if (!list) return categories;
    for (const auto& category : list->catearray()) {
        categories.push_back(std::make_shared<const PBArticleCategory>(category));
    }
    return categories;
}

// Only the texts of a stored array; a value of another kind is nothing.
std::optional<std::vector<std::string>> namesFromValue(const std::optional<base::Value>& value) {
    if (!value || !value->array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& item : *value->array()) {
        if (item.text()) names.push_back(*item.text());
    }
    return names;
}

// A stored array is used even when it is empty, so an emptied list does not fall back to the
// shipped copy; with neither source the list is empty.
std::vector<std::string> storedNames(const char* key) {
    if (auto stored = TVKCache::arrayObjectForKey(key, TVKCacheTypeFile)) {
        return *namesFromValue(base::Value(std::move(*stored)));
    }
    return namesFromValue(TVKCache::archiverObjectForMainBundleWithKey(key))
        .value_or(std::vector<std::string>());
}

void storeNames(const std::vector<std::string>& names, const char* key) {
    base::ValueArray array(names.begin(), names.end());
    TVKCache::setObject(base::Value(std::move(array)), key, TVKCacheTypeFile);
}

// Items without an integer value are skipped and a missing array gives no ids; the cast narrows
// each stored value to int32_t.
MArticleMemCache::ArticleIds storedIds(const std::string& key) {
    MArticleMemCache::ArticleIds ids;
    auto stored = TVKCache::arrayObjectForKey(key, TVKCacheTypeFile);
    if (!stored) return ids;
    for (const auto& item : *stored) {
        if (auto id = item.intValue()) ids.push_back(static_cast<int32_t>(*id));
    }
    return ids;
}

void storeIds(const MArticleMemCache::ArticleIds& ids, const std::string& key) {
    base::ValueArray array(ids.begin(), ids.end());
    TVKCache::setObject(base::Value(std::move(array)), key, TVKCacheTypeFile);
}

bool contains(const MArticleMemCache::ArticleIds& ids, int32_t aid) {
    return std::find(ids.begin(), ids.end(), aid) != ids.end();
}

}  // namespace

std::shared_ptr<MArticleMemCache> MArticleMemCache::sharedInstance() {
    return base::sharedInstance<MArticleMemCache>();
}

const MArticleMemCache::Categories& MArticleMemCache::allCategoryCache() {
    // An empty parse is held too, so the store is read at most once until setAllCategoryCache
    // replaces the list.
    if (!allCategories_) {
        auto data = TVKCache::dataObjectForKey(kAllCategoryKey, TVKCacheTypeFile);
        if (!data) {
            // The shipped copy counts only when the file store has nothing, and only if it holds
            // bytes.
            auto shipped = TVKCache::archiverObjectForMainBundleWithKey(kAllCategoryKey);
            if (shipped && shipped->bytesValue()) data = *shipped->bytesValue();
        }
        allCategories_ = parseCategories(data);
    }
    return *allCategories_;
}

// The caller passes the parsed list with the raw reply bytes, so memory and store hold the same
// answer; the bytes are parsed again only on a later run.
void MArticleMemCache::setAllCategoryCache(Categories categories, const base::Bytes& data) {
    allCategories_ = std::move(categories);
    TVKCache::setObject(base::Value::bytes(data), kAllCategoryKey, TVKCacheTypeFile);
}

const std::vector<std::string>& MArticleMemCache::selectedCategoryNamesCache() {
    if (!selectedNames_) selectedNames_ = storedNames(kSelectedCategoryKey);
    return *selectedNames_;
}

void MArticleMemCache::setSelectedCategoryNamesCache(std::vector<std::string> names) {
    selectedNames_ = std::move(names);
    storeNames(*selectedNames_, kSelectedCategoryKey);
}

const std::vector<std::string>& MArticleMemCache::unselectedCategoryNamesCache() {
    if (!unselectedNames_) unselectedNames_ = storedNames(kUnselectedCategoryKey);
    return *unselectedNames_;
}

void MArticleMemCache::setUnselectedCategoryNamesCache(std::vector<std::string> names) {
    unselectedNames_ = std::move(names);
    storeNames(*unselectedNames_, kUnselectedCategoryKey);
}

std::string MArticleMemCache::detailArticleFontSize() {
    if (!fontSize_) {
        auto stored = TVKCache::stringObjectForKey(kFontSizeKey, TVKCacheTypeKeychain);
        // The default is not held, so a size stored later is still found.
        if (isEmptyString(stored)) return kDefaultFontSize;
        fontSize_ = *stored;
    }
    return *fontSize_;
}

void MArticleMemCache::setDetailArticleFontSize(const std::string& fontSize) {
    // Holding the set size means later reads stop consulting the keychain.
    fontSize_ = fontSize;
    TVKCache::setObject(base::Value(fontSize), kFontSizeKey, TVKCacheTypeKeychain);
}

// Both id keys come from memberCacheKey at each call, so each member's ids are stored under a key
// of their own.
std::string MArticleMemCache::userFavoriteArticlesCacheKey() { return memberCacheKey(kFavoriteIdsKey); }

std::string MArticleMemCache::userReadArticlesCacheKey() { return memberCacheKey(kReadIdsKey); }

// Loaded under the key of the member current at the first call; the held ids stay until
// clearUserArticleCaches, even if the member changes.
const MArticleMemCache::ArticleIds& MArticleMemCache::userFavoriteArticleIdsCache() {
    if (!favoriteIds_) favoriteIds_ = storedIds(userFavoriteArticlesCacheKey());
    return *favoriteIds_;
}

const MArticleMemCache::ArticleIds& MArticleMemCache::userReadArticleIdsCache() {
    if (!readIds_) readIds_ = storedIds(userReadArticlesCacheKey());
    return *readIds_;
}

void MArticleMemCache::addOrRemove(bool add, const ArticleIds& favoriteArticleIds) {
    // This call loads favoriteIds_ before the reference below dereferences it. Ids are appended in
    // input order and missing ones are skipped on removal; an id repeated in the input is added
    // once because the search sees the earlier push. For example, holding 1, 2 and adding 2, 3, 3
    // gives 1, 2, 3, written once.
    userFavoriteArticleIdsCache();
    ArticleIds& favorites = *favoriteIds_;
    bool changed = false;
    for (int32_t aid : favoriteArticleIds) {
        const auto found = std::find(favorites.begin(), favorites.end(), aid);
        if (add && found == favorites.end()) {
            favorites.push_back(aid);
            changed = true;
        } else if (!add && found != favorites.end()) {
            favorites.erase(found);
            changed = true;
        }
    }
    // The store is written only when the list changed.
    if (changed) storeIds(favorites, userFavoriteArticlesCacheKey());
}

bool MArticleMemCache::didFavoriteArticle(int32_t aid) {
    return contains(userFavoriteArticleIdsCache(), aid);
}

bool MArticleMemCache::didReadArticle(int32_t aid) { return contains(userReadArticleIdsCache(), aid); }

void MArticleMemCache::readArticle(int32_t aid) {
    // didReadArticle loads readIds_, which lets the push below dereference it.
    if (didReadArticle(aid)) return;
    readIds_->push_back(aid);
    storeIds(*readIds_, userReadArticlesCacheKey());
}

// Only the member's ids are dropped; categories, channel names and font size stay, and the next
// read loads the ids from the key of the member current then.
void MArticleMemCache::clearUserArticleCaches() {
    favoriteIds_.reset();
    readIds_.reset();
}

}  // namespace tvk
