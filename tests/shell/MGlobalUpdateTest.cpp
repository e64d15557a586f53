/*
 * Tests MGlobal::checkUpdate and the update alert that follows it. A successful answer is kept in
 * MGlobalMemCache as updateInfo. When its instruction text has non-blank content and an alert
 * block is installed, a timer shows that text once, 8 seconds after the answer. installAlert waits
 * for updateInfo without calling checkUpdate, so installing the block through MGlobal is expected
 * to start a check itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/AppVersion.h"
#include "platform/base/Timer.h"
#include "shell/MGlobal.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::Reply;
using tvk::MGlobal;
using tvk::MGlobalMemCache;

constexpr const char* kUpdatePath = "global/checkUpdate";

// Builds a successful answer whose instruction text is the only part the alert shows.
Reply updateAnswer(const std::string& instru) {
    PBUpdateInfo info;
    info.set_downloadurl("http://download.example/");
    info.set_vername("2.0");
    info.set_instru(instru);
    return envelopeWith(1, "", info.SerializePartialAsString());
}

class MGlobalUpdateTest : public testsupport::TestEnvironment {
  protected:
    testsupport::TestServer server;
    std::vector<std::string> shown;

    // Installs the alert as the launch does and waits for the check's answer.
    void installAlert() {
        MGlobal::setShowUpdateAlertBlock([this](const std::string& message) { shown.push_back(message); });
        ASSERT_TRUE(runUntil([] { return MGlobalMemCache::instance()->updateInfo() != nullptr; }));
    }
};

TEST_F(MGlobalUpdateTest, TheCheckSendsTheBuildNumberAndAnEmptyPackageName) {
    server.answer(kUpdatePath, updateAnswer(""));
    testsupport::ErrorOutcome outcome;
    MGlobal::checkUpdate(outcome.catcher());
    ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.error, std::nullopt);
    auto sent = server.requestMessages<PBCheckUpdateParams>(kUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    // The build number is sent as the version code, and the package name field is present but
    // empty.
    EXPECT_EQ(sent[0].vercode(), appBuildVersion());
    EXPECT_TRUE(sent[0].has_packagename());
    EXPECT_EQ(sent[0].packagename(), "");
}

TEST_F(MGlobalUpdateTest, AnUpdateMessageIsShownOnceEightSecondsAfterTheAnswer) {
    server.answer(kUpdatePath, updateAnswer("发现新版本，快去更新吧"));
    installAlert();
    // 7.9 and then 0.2 seconds bracket the 8-second delay; the timer is cleared once it fires, and
    // 60 more seconds show nothing again.
    runFor(7.9);
    EXPECT_TRUE(shown.empty());
    runFor(0.2);
    EXPECT_EQ(shown, std::vector<std::string>({"发现新版本，快去更新吧"}));
    EXPECT_EQ(MGlobalMemCache::instance()->updateAlertTimer(), nullptr);
    runFor(60);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MGlobalUpdateTest, ANewerAnswerReplacesThePendingAlert) {
    server.answer(kUpdatePath, updateAnswer("旧的说明"));
    installAlert();
    runFor(5);
    server.answer(kUpdatePath, updateAnswer("新的说明"));
    testsupport::ErrorOutcome outcome;
    MGlobal::checkUpdate(outcome.catcher());
    ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    // The first timer would have fired 3 seconds after the second answer (8 minus the 5 already
    // run), so the empty list at 7.9 seconds shows a newer answer cancels it and restarts the
    // delay.
    runFor(7.9);
    EXPECT_TRUE(shown.empty());
    runFor(0.2);
    EXPECT_EQ(shown, std::vector<std::string>({"新的说明"}));
}

TEST_F(MGlobalUpdateTest, NoUpdateMessageShowsNothing) {
    struct Case {
        const char* name;
        Reply reply;
        bool failed;
    };
    const Case cases[] = {
        {"empty message", updateAnswer(""), false},
        {"spaces and tabs", updateAnswer(" \t "), false},
        {"unreadable answer",
         envelopeWith(1, "",
                      base::Bytes("\x0a\x05"
                                  "ab",
                                  4)),
         true},
        {"server error", envelopeWith(-1, "无更新"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(kUpdatePath, c.reply);
        testsupport::ErrorOutcome outcome;
        MGlobal::checkUpdate(outcome.catcher());
        ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.error.has_value(), c.failed);
        // The block is set on the cache rather than through MGlobal, so unlike installAlert no new
        // check is waited on, and no timer may already be pending.
        MGlobalMemCache::instance()->setShowUpdateAlertBlock(
            [this](const std::string& message) { shown.push_back(message); });
        EXPECT_EQ(MGlobalMemCache::instance()->updateAlertTimer(), nullptr);
        runFor(10);
        EXPECT_TRUE(shown.empty());
    }
}

}  // namespace
}  // namespace tvk
