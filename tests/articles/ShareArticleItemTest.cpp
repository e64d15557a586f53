/*
 * Checks the stored share record of articles: the table's column names, types and order, and that
 * articles saved in the background by MArticle::saveShareItemWithArticles can be read back by
 * article id. The fixture builds articles whose fields follow from the id and title. stored()
 * looks a record up by its key field and returns null when no row is found. The save finishes
 * later, so the save test polls with runUntil before it checks counts and fields.
 */
#include <gtest/gtest.h>

#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "core/store/MXCondition.h"
#include "platform/base/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::ShareArticleItem;

class ShareArticleItemTest : public testsupport::TestEnvironment {
  protected:
    static std::shared_ptr<const PBArticle> article(int id, const std::string& title) {
        auto a = std::make_shared<PBArticle>();
        a->set_id_p(id);
        a->set_title(title);
        a->set_abstract("abstract " + title);
        a->set_url("http://articles.test/" + std::to_string(id));
        a->set_coverurl1("http://img.test/" + std::to_string(id) + "-1.jpg");
        a->set_coverurl2("http://img.test/" + std::to_string(id) + "-2.jpg");
        return a;
    }

    // The stored record of an article, as the article page reads it back: nothing when not stored.
    static std::shared_ptr<ShareArticleItem> stored(int aid) {
        auto item = std::make_shared<ShareArticleItem>();
        item->setAid(aid);
        // freshWithKeyField fills the item from the store by its aid and reports whether a row was
        // found; a miss returns null, which is how stored(13) proves absence.
        return item->freshWithKeyField() ? item : nullptr;
    }
};

TEST_F(ShareArticleItemTest, TableColumnsInOrder) {
    std::vector<std::pair<std::string, std::string>> columns;
    // Fields come in their declared order, so comparing whole vectors checks order, names and
    // types together.
    for (const auto& field : *ShareArticleItem::recordClass().fields())
        columns.emplace_back(field.name, field.type);
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, std::string>>{{"idx", "integer"},
                                                                         {"aid", "integer"},
                                                                         {"title", "text"},
                                                                         {"intro", "text"},
                                                                         {"url", "text"},
                                                                         {"shareURL", "text"},
                                                                         {"imageURL", "text"},
                                                                         {"shortURL", "text"}}));
}

TEST_F(ShareArticleItemTest, ArticlesSavedInTheBackgroundAreFoundByAid) {
    // Quotes and statement punctuation in a title must be stored and read back unchanged, as
    // checked further down.
    const std::string tricky = "It's \"free\"'); DELETE FROM ShareArticleItem; --";
    tvk::MArticle::saveShareItemWithArticles(
        {article(11, "first"), article(12, tricky), article(11, "later")});
    // Polling only for the rows to exist could stop after the first write of article 11, so the
    // wait also requires the later title.
    ASSERT_TRUE(runUntil([] {
        auto eleven = stored(11);
        return stored(12) && eleven && eleven->title() == "later";
    }));
    EXPECT_EQ(ShareArticleItem::count(), 2);  // the same article twice keeps one row, with the later values

    auto item = stored(11);
    EXPECT_EQ(item->intro(), "abstract later");
    EXPECT_EQ(item->url(), "http://articles.test/11");
    // The record's image comes from the first cover, not the second.
    EXPECT_EQ(item->imageURL(), "http://img.test/11-1.jpg");
    // A save from articles sets neither the share URL nor the short URL, so both stay empty
    // optionals.
    EXPECT_FALSE(item->shareURL());
    EXPECT_FALSE(item->shortURL());
    // idx is not set by the article; the store gives it a positive value.
    EXPECT_GT(item->idx(), 0);
    EXPECT_EQ(stored(12)->title(), tricky);
    EXPECT_FALSE(stored(13));
}

}  // namespace
