/*
 * Checks the texts shown for an article: the read and share counts as plain numbers, the
 * description built from the read count, and the publication day as yy-MM-dd in the device time
 * zone.
 */
#include <cstdlib>
#include <string>

#include "articles/ArticleDisplayTexts.h"
#include "platform/base/Date.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class ArticleDisplayTextsTest : public testsupport::TestEnvironment {};

TEST_F(ArticleDisplayTextsTest, CountTexts) {
    struct Case {
        int32_t readNum;
        int32_t shareNum;
        std::string read;
        std::string share;
        std::string desc;
    };
    // Negative counts keep their sign. The description is 阅读, two spaces, then the read count.
    const Case cases[] = {
        {0, 0, "0", "0", "阅读  0"},
        {1234, 56, "1234", "56", "阅读  1234"},
        {-5, -1, "-5", "-1", "阅读  -5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        PBArticle article;
        article.set_readnum(c.readNum);
        article.set_sharenum(c.shareNum);
        EXPECT_EQ(readNumString(article), c.read);
        EXPECT_EQ(shareNumString(article), c.share);
        EXPECT_EQ(descString(article), c.desc);
    }
}

TEST_F(ArticleDisplayTextsTest, TimeIsThePublicationDayInTheDeviceTimeZone) {
    struct Case {
        base::Date date;
        std::string text;
    };
    // The last second of one local day and the first second of the next give different days, so
    // the day follows local midnight.
    const Case cases[] = {
        {base::Date{0}, "70-01-01"},
        {base::dateFromLocalComponents(2026, 3, 14, 23, 59, 59), "26-03-14"},
        {base::dateFromLocalComponents(2026, 3, 15, 0, 0, 0), "26-03-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PBArticle article;
        article.set_time(int32_t(c.date.timeIntervalSince1970));
        EXPECT_EQ(timeString(article), c.text);
    }
}

// Each TZ change takes effect through resetTimeZone. The test sets Asia/Shanghai back at its end;
// EXPECT does not stop the test before that.
TEST_F(ArticleDisplayTextsTest, TimeZeroWestOfGreenwichIsTheLastDayOf1969) {
    ::setenv("TZ", "America/New_York", 1);
    base::resetTimeZone();
    EXPECT_EQ(timeString(PBArticle()), "69-12-31");
    ::setenv("TZ", "Asia/Shanghai", 1);
    base::resetTimeZone();
}

}  // namespace
}  // namespace tvk
