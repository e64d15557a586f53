/*
 * Shared base for the article screen tests. It builds articles, list replies and stored channels
 * in the server's protobuf form, serves generated cover pictures, and takes screenshots once
 * covers have arrived. The helpers build on each other: article makes one record, listBytes
 * serializes several, listReply wraps those bytes in a server envelope, and cachePage stores the
 * same bytes under a channel's file-cache key. SetUp installs the scripted web engine with this
 * fixture's site and marks the article guide as shown. TearDown waits for one background share
 * save to report back before the base fixture tears down.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "articles/MArticle.h"
#include "articles/MArticleMemCache.h"
#include "articles/ShareArticleItem.h"
#include "core/store/TVKCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/web/ScriptedEngine.h"
#include "shell/MGlobal.h"
#include "tests/support/ScreenFixture.h"

namespace tvk::articletest {

// Server paths the tests answer, hold and count requests against.
inline constexpr const char* kListPath = "article/getArticleList";
inline constexpr const char* kCategoryPath = "article/getCategoryList";
inline constexpr const char* kRankPath = "article/getRankList";
inline constexpr const char* kFavoritesPath = "article/getUserArticleList";
inline constexpr const char* kOperatePath = "article/userOperate";

// Articles, channels and pictures as the server hands them over, and a window with a navigation stack.
class ArticleScreenFixture : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Article pages opened from the lists load from here.
        web::ScriptedEngine::install(site);
        // The article page's guide has tests of its own.
        MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
    }

    void TearDown() override {
        // Share records of the answers are saved in the background: let them land in this test's home.
        bool drained = false;
        // The empty save's callback flips the flag that runUntil polls; the test fails if it never
        // flips.
        ShareArticleItem::save({}, {}, [&drained] { drained = true; });
        // Without this wait, a pending share save could still be running when the base fixture
        // tears down this test's home.
        EXPECT_TRUE(runUntil([&] { return drained; }));
        ScreenFixture::TearDown();
    }

    // The title comes from id % 5 and the first cover from id % 7, so covers always name one of
    // the seven pictures servePictures serves. For example, id 9 gets title 4 and img/2.png, plus
    // img/4.png and img/6.png with three covers ((9+2)%7, (9+4)%7).
    PBArticle article(int id, bool threeCovers = false) {
        static const char* titles[] = {"春天来了，城市公园的樱花开成一片粉色的海",
                                       "新款手机发布：续航更长，拍照更清楚", "十个在家就能做的简单早餐",
                                       "周末去哪儿？近郊露营地推荐", "年轻人为什么越来越喜欢存钱"};
        PBArticle a;
        a.set_id_p(id);
        a.set_title(std::string(titles[id % 5]) + " " + std::to_string(id));
        a.set_abstract("摘要");
        a.set_url(server.baseUrl() + "page/" + std::to_string(id) + ".html");
        a.set_coverurl1(server.baseUrl() + "img/" + std::to_string(id % 7) + ".png");
        if (threeCovers) {
            a.set_coverurl2(server.baseUrl() + "img/" + std::to_string((id + 2) % 7) + ".png");
            a.set_coverurl3(server.baseUrl() + "img/" + std::to_string((id + 4) % 7) + ".png");
        }
        // Counts derive from the id: article 2 reads 102, which the tab test expects as "阅读  102".
        a.set_readnum(100 + id);
        a.set_sharenum(10 + id);
        // Newer articles first: a larger id is older.
        a.set_time(static_cast<int32_t>(1773500000 - id * 600));
        return a;
    }

    // Articles by id; ids listed in `threeCovers` get three covers.
    base::Bytes listBytes(std::initializer_list<int> ids, std::vector<int> threeCovers = {}) {
        PBArticleList list;
        for (int id : ids) {
            bool three = std::find(threeCovers.begin(), threeCovers.end(), id) != threeCovers.end();
            *list.add_articlearray() = article(id, three);
        }
        // Partial serialization writes the message without checking that required fields are set.
        return list.SerializePartialAsString();
    }
    testsupport::Reply listReply(std::initializer_list<int> ids, std::vector<int> threeCovers = {}) {
        return testsupport::envelopeWith(1, "", listBytes(ids, std::move(threeCovers)));
    }

    // The stored channels (ids from 1) and the member's two name lists.
    void setChannels(const std::vector<std::string>& selected,
                     const std::vector<std::string>& unselected = {}) {
        PBArticleCategoryList list;
        MArticleMemCache::Categories categories;
        // Ids run on across both lists, selected first: {"热门","科技"} with {"体育"} gives ids 1, 2 and
        // 3. Channel 1 is therefore always the first selected one, which cachePage(1, …) relies
        // on.
        int id = 1;
        for (const auto* names : {&selected, &unselected}) {
            for (const auto& name : *names) {
                auto* c = list.add_catearray();
                c->set_id_p(id++);
                c->set_name(name);
                categories.push_back(std::make_shared<PBArticleCategory>(*c));
            }
        }
        auto cache = MArticleMemCache::sharedInstance();
        cache->setAllCategoryCache(categories, list.SerializePartialAsString());
        cache->setSelectedCategoryNamesCache(selected);
        cache->setUnselectedCategoryNamesCache(unselected);
    }
    void cachePage(int32_t cid, std::initializer_list<int> ids, std::vector<int> threeCovers = {}) {
        // Stored under the same key builder the app uses for a channel's list, so an opened page
        // finds it as its cache.
        TVKCache::setObject(base::Value::bytes(listBytes(ids, std::move(threeCovers))),
                            MArticle::articleListKeyWithIdx(cid), TVKCacheTypeFile);
    }

    // Coloured pictures for the covers, served by the test server.
    void servePictures() {
        // Seven pictures, img/0.png to img/6.png, one for each value of id % 7.
        for (int i = 0; i < 7; ++i) {
            gfx::Image image(210, 140);
            for (int y = 0; y < 140; ++y) {
                for (int x = 0; x < 210; ++x) {
                    // t rises from 0 toward 1 along the diagonal (at most 346/350), dimming two
                    // channels slightly. The hue offsets give each picture its own colour, and
                    // every channel stays between 0.15 and 0.95.
                    const double t = (x + y) / 350.0;
                    const double hue = i / 7.0;
                    image.setPixel(x, y,
                                   gfx::Color::rgb(0.55 + 0.4 * std::sin(6.28 * (hue + 0.0)) * (1 - t * 0.5),
                                                   0.55 + 0.4 * std::sin(6.28 * (hue + 0.33)) * (1 - t * 0.3),
                                                   0.55 + 0.4 * std::sin(6.28 * (hue + 0.66))));
                }
            }
            server.answer("img/" + std::to_string(i) + ".png",
                          testsupport::Reply::raw(*gfx::encodePNG(image)));
        }
    }

    // The screenshot once the shown covers arrived.
    void screenshot(const std::string& name) {
        // Polls until no image view on screen still shows the placeholder. The result is not
        // checked, so the screenshot is taken even if the poll ends first.
        runUntil([&] {
            for (auto* image : driver().findAllByClass<ui::ImageView>()) {
                if (image->image() && image->image()->name() == "pic_placeholder") return false;
            }
            return true;
        });
        ScreenFixture::screenshot(name);
    }

    // The same site object goes to the scripted engine in SetUp, so tests can script what article
    // pages load.
    std::shared_ptr<web::ScriptedSite> site = std::make_shared<web::ScriptedSite>();
};

}  // namespace tvk::articletest
