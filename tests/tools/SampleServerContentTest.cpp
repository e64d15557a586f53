/*
 * Drives the app's own models against a sample server that the shared fixture starts for each
 * test, and checks that the server's packaged content holds together. The areas covered are the
 * launch configuration and home sections, pages of articles by time, article pages the article
 * screen can script, links and cover pictures that load, the ranking and the member's favourites.
 * Model calls are asynchronous: each test hands a catcher to a model and waits on the outcome with
 * await before reading it. Pages and pictures are fetched directly over HTTP with get. A last test
 * checks the bounded store of drawn pictures, with no server involved.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "articles/MArticle.h"
#include "shell/MGlobal.h"
#include "shell/MHome.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample_server/SampleImages.h"

namespace {

using testsupport::ErrorOutcome;
using testsupport::Outcome;
using tvk::MArticle;

using ArticlesOutcome = Outcome<std::optional<MArticle::Articles>>;

class SampleContentTest : public sampletest::SampleServerTest {
  protected:
    // Loads one page of a channel. before is the time cursor, and 0 asks for the newest page. An
    // error is recorded as a test failure and yields an empty page, which the paging test takes as
    // the end of the channel.
    MArticle::Articles articlesOf(int32_t cid, int32_t before) {
        auto model = std::make_shared<MArticle>();
        ArticlesOutcome outcome;
        model->getArticlesWithCategoryId(cid, before, outcome.catcher());
        await(outcome);
        EXPECT_FALSE(outcome.error);
        return outcome.result.value_or(MArticle::Articles{});
    }

    // A GET of a page or picture the content points at.
    httplib::Result get(const std::string& url) {
        const std::string base = server->baseUrl();
        // rfind with position 0 is a prefix test: only URLs under the server's base may be
        // fetched.
        EXPECT_EQ(url.rfind(base, 0), 0u) << url << " is not served by the sample server";
        httplib::Client client("127.0.0.1", server->port());
        return client.Get(url.substr(base.size() - 1));
    }
};

TEST_F(SampleContentTest, AnswersTheLaunchConfigurationAndHome) {
    ErrorOutcome config;
    // The configuration call fills the global view config, which is read straight after. Its
    // tutorial URL must be non-empty and must load.
    tvk::MGlobal::getAppConfigFromNet(config.catcher());
    await(config);
    ASSERT_FALSE(config.error);
    EXPECT_FALSE(tvk::MGlobal::viewConfig()->tutorialurl().empty());
    EXPECT_EQ(get(tvk::MGlobal::viewConfig()->tutorialurl())->status, 200);

    auto home = std::make_shared<tvk::MHome>();
    Outcome<std::optional<tvk::MHome::HomeItems>> sections;
    home->getHomeInfo(sections.catcher());
    await(sections);
    ASSERT_TRUE(sections.result);
    std::vector<long> types;
    for (const auto& item : *sections.result) types.push_back(item.type);
    // The section types, in the order the server lists them.
    EXPECT_EQ(types, (std::vector<long>{1, 4, 3}));
}

// Pages by article time: each older page holds only articles older than the last one shown, until an
// empty page ends the channel.
TEST_F(SampleContentTest, PagesEveryChannelByArticleTimeWithoutRepeats) {
    for (int32_t cid : {1, 2, 9}) {
        SCOPED_TRACE(cid);
        std::set<int32_t> seen;
        int pages = 0;
        // 0 starts at the newest page. Each later page is asked for with the time of the previous
        // page's last article.
        int32_t before = 0;
        for (;;) {
            const auto page = articlesOf(cid, before);
            if (page.empty()) break;
            ++pages;
            for (const auto& article : page) {
                EXPECT_TRUE(seen.insert(article->id_p()).second) << "article " << article->id_p() << " twice";
                // The first page has no cursor to compare against, so only later pages are held to
                // being older.
                if (before != 0) {
                    EXPECT_LT(article->time(), before);
                }
            }
            // Moving the cursor to the last article's time takes pages to be ordered newest first.
            before = page.back()->time();
            // Caps the walk below 50 pages, so a server that never returns an empty page fails
            // instead of looping.
            ASSERT_LT(pages, 50);
        }
        EXPECT_GE(pages, 1);
        // Channel 9 may have a single page; the other two must have at least a second one.
        if (cid != 9) {
            EXPECT_GE(pages, 2) << "a selected channel has more than one page";
        }
    }
}

TEST_F(SampleContentTest, ArticlePagesCarryWhatTheArticleScreenCallsAndLinkToServedArticles) {
    const auto page = articlesOf(2, 0);
    ASSERT_FALSE(page.empty());
    const auto& article = *page.front();
    // Fetched at the app's show URL built from the article's url, the way the article screen loads
    // it.
    const auto html = get(MArticle::articleAppShowURLWithURL(article.url()));
    ASSERT_TRUE(html);
    ASSERT_EQ(html->status, 200);
    const std::string& body = html->body;
    // The font-size script and its three buttons must be on the page, along with a hidden aid
    // field that carries this article's id.
    EXPECT_NE(body.find("function changeFrontSize("), std::string::npos);
    for (const char* id : {"btnsmall", "btnmiddl", "btnbig"}) {
        EXPECT_NE(body.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
    }
    EXPECT_NE(body.find("id=\"aid\" value=\"" + std::to_string(article.id_p()) + "\""), std::string::npos);

    const std::regex link("<a href=\"([^\"]+)\"");
    int links = 0;
    // Every link is followed. Each target must load and carry an aid field of its own, so links
    // lead to further article pages.
    for (std::sregex_iterator it(body.begin(), body.end(), link), end; it != end; ++it, ++links) {
        const auto linked = get((*it)[1].str());
        ASSERT_TRUE(linked);
        EXPECT_EQ(linked->status, 200) << (*it)[1].str();
        EXPECT_NE(linked->body.find("id=\"aid\""), std::string::npos);
    }
    EXPECT_GT(links, 0);

    for (const std::string& cover : {article.coverurl1(), article.coverurl3()}) {
        if (cover.empty()) continue;
        const auto picture = get(cover);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        // The first four bytes of the PNG file signature.
        EXPECT_EQ(picture->body.compare(0, 4, "\x89PNG"), 0);
    }
}

TEST_F(SampleContentTest, RanksByReadsAndKeepsTheMembersFavourites) {
    auto model = std::make_shared<MArticle>();
    ArticlesOutcome ranked;
    model->getArticleRankWithType(tvk::ArticleRankTypeWeek, ranked.catcher());
    await(ranked);
    ASSERT_TRUE(ranked.result);
    ASSERT_GE(ranked.result->size(), 2u);
    // Read counts must not increase down the weekly ranking.
    for (size_t i = 1; i < ranked.result->size(); ++i) {
        EXPECT_GE((*ranked.result)[i - 1]->readnum(), (*ranked.result)[i]->readnum());
    }

    // logIn returns no error on success, and the favourites call needs a logged-in member.
    ASSERT_FALSE(logIn());
    ArticlesOutcome favourites;
    MArticle::getUserFavoriteArticles(favourites.catcher());
    await(favourites);
    ASSERT_TRUE(favourites.result);
    EXPECT_EQ(favourites.result->size(), 3u);
    // After the call, the app's favourite check knows the first favourite.
    EXPECT_TRUE(MArticle::userDidFavoriteArticle(favourites.result->front()->id_p()));
}

// Every address the content files give (pages, pictures) is one the server serves.
TEST_F(SampleContentTest, ServesEveryAddressTheContentNames) {
    // Captures the path that follows a {base} placeholder, up to a closing quote or a query mark.
    const std::regex address(R"(\{base\}([^"?]+))");
    int checked = 0;
    // Only the top level of the content folder is read, and each file is read whole as text.
    for (const auto& file : std::filesystem::directory_iterator(TOVIKA_SAMPLE_CONTENT_DIR)) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), address), end; it != end;
             ++it, ++checked) {
            const std::string url = server->baseUrl() + (*it)[1].str();
            const auto answer = get(url);
            ASSERT_TRUE(answer) << url;
            EXPECT_EQ(answer->status, 200) << file.path().filename() << ": " << url;
        }
    }
    // Fails if nothing matched, so a wrong pattern or an empty folder cannot pass unnoticed.
    EXPECT_GT(checked, 0);
}

// Anyone may ask for pictures of any name: the drawn ones kept stay within their bound, and a name
// asked again gives the same picture.
TEST(SamplePicturesTest, KeepsABoundedNumberOfDrawnPictures) {
    const auto first = sample::samplePicture("avatar", "bound-0");
    ASSERT_TRUE(first);
    // Asks for 20 more names than are kept, so the bound has to drop or decline some of them.
    for (size_t i = 1; i < sample::kSamplePicturesKept + 20; ++i) {
        ASSERT_TRUE(sample::samplePicture("avatar", "bound-" + std::to_string(i)));
    }
    EXPECT_LE(sample::samplePicturesKept(), sample::kSamplePicturesKept);
    // The first name, asked again after the others, still compares equal to its first picture.
    EXPECT_EQ(sample::samplePicture("avatar", "bound-0"), first);
    // A kind the drawer does not know gives no picture.
    EXPECT_FALSE(sample::samplePicture("nothing", "bound-0"));
}

}  // namespace
