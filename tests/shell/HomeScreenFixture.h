/*
 * Sets up the Home screens for each test from the same global state. After the base setup it
 * installs an ad client and a scripted web site, resets the HomeLinks and AppScreens tables, and
 * turns advertisements off. TearDown resets both tables again. Static helpers build announcements
 * and home info, and answerHome scripts the server's answer for the home path so that the screen's
 * next request receives it.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAdClient.h"
#include "platform/web/ScriptedEngine.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/AppScreens.h"
#include "shell/HomeLinks.h"
#include "shell/MGlobalMemCache.h"
#include "tests/support/ScreenFixture.h"

namespace tvk::hometest {

// These are the server paths the Home screen requests; the tests count requests against kHomePath.
inline constexpr const char* kHomePath = "global/getHomeInfo";
inline constexpr const char* kMessagesPath = "global/getSystemMessages";

// The Home screens in a window on the manual clock, with the test server as the API, doubles of the
// advertisement network and scripted web pages.
class HomeScreenFixture : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        sdk::Clients::setAds(ads);
        web::ScriptedEngine::install(site);
        // Resetting here stops handlers set by one test, such as a sign counter capturing locals,
        // from reaching the next test.
        HomeLinks::current() = HomeLinks();
        AppScreens::current() = AppScreens();
        // Advertisements start off; a test opts in with setAdsEnabled(true).
        setAdsEnabled(false);
    }
    void TearDown() override {
        HomeLinks::current() = HomeLinks();
        AppScreens::current() = AppScreens();
        ScreenFixture::TearDown();
    }

    // Stores a fresh config in place of the cached one, so the contact and tutorial URLs are set
    // again on each call along with the ad flag.
    static void setAdsEnabled(bool enabled) {
        PBConfig config;
        config.mutable_adconfig()->set_displayallad(enabled);
        config.mutable_viewconfig()->set_contacturl("http://127.0.0.1:9/page/contact.html");
        config.mutable_viewconfig()->set_tutorialurl("http://127.0.0.1:9/page/tutorial.html");
        MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
    }

    // The index is built into both title and url, so row r of the announcements can be checked
    // against message(r + 1).
    static PBMessage message(int i, int32_t pushed = 1773540000) {
        PBMessage m;
        m.set_idx(i);
        m.set_title("系统公告第" + std::to_string(i) + "条：本周提现到账时间调整");
        m.set_pushtimestamp(pushed);
        m.set_url("http://127.0.0.1:9/page/notice" + std::to_string(i) + ".html");
        return m;
    }
    // Both loops count from 1, so articles get ids 1..n and read counts 1001..1000+n.
    static PBHomeInfo homeInfo(int messages, int articles) {
        PBHomeInfo info;
        for (int i = 1; i <= messages; ++i) *info.add_messagearray() = message(i);
        for (int i = 1; i <= articles; ++i) {
            PBArticle* a = info.add_articlearray();
            a->set_id_p(i);
            a->set_title("高收益好文第" + std::to_string(i) + "篇");
            a->set_readnum(1000 + i);
            a->set_time(1773500000);
        }
        return info;
    }
    void answerHome(int messages, int articles) {
        // Wraps the partially serialised home info in an envelope with code 1 and an empty
        // message.
        server.answer(kHomePath, testsupport::envelopeWith(1, "", homeInfo(messages, articles).SerializePartialAsString()));
    }

    // The screen as the root of a navigation stack in the window, shown.
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        ScreenFixture::show(screen);
        return screen;
    }

    std::shared_ptr<sdk::FakeAdClient> ads = std::make_shared<sdk::FakeAdClient>();
    std::shared_ptr<web::ScriptedSite> site = std::make_shared<web::ScriptedSite>();
};

}  // namespace tvk::hometest
