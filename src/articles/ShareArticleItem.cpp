/*
 * Declares the columns the object store keeps for a share record, builds a record from an article,
 * and saves a batch of articles as records on the store's save queue.
 */
#include "articles/ShareArticleItem.h"

namespace tvk {

// Each entry ties a column name and its type to the getter and setter that move the value.
std::vector<MXProperty> ShareArticleItem::declaredProperties() {
    using Item = ShareArticleItem;
    // The order is the table's column order.
    return {
        mxProperty("aid", "integer", &Item::aid, &Item::setAid),
        mxProperty("title", "text", &Item::title, &Item::setTitle),
        mxProperty("intro", "text", &Item::intro, &Item::setIntro),
        mxProperty("url", "text", &Item::url, &Item::setUrl),
        mxProperty("shareURL", "text", &Item::shareURL, &Item::setShareURL),
        mxProperty("imageURL", "text", &Item::imageURL, &Item::setImageURL),
        mxProperty("shortURL", "text", &Item::shortURL, &Item::setShortURL),
    };
}

std::shared_ptr<ShareArticleItem> ShareArticleItem::itemWithArticle(const PBArticle& article) {
    auto item = std::make_shared<ShareArticleItem>();
    item->setAid(article.id_p());
    item->setTitle(article.title());
    item->setIntro(article.abstract());
    item->setUrl(article.url());
    item->setImageURL(article.coverurl1());
    return item;
}

void ShareArticleItem::saveWithArticles(std::vector<std::shared_ptr<const PBArticle>> articles) {
    // An empty list schedules no save.
    if (articles.empty()) return;
    dispatchSave([articles = std::move(articles)] {
        // items owns the records while list holds raw pointers to them for saveList; both live
        // until the block returns.
        std::vector<std::shared_ptr<ShareArticleItem>> items;
        std::vector<MXSqliteObject*> list;
        for (const auto& article : articles) {
            // Null articles are skipped, so fewer records than articles may be saved.
            if (!article) continue;
            items.push_back(itemWithArticle(*article));
            list.push_back(items.back().get());
        }
        saveList(list, {});
    });
}

}  // namespace tvk
