/*
 * Tests the default notification center, which every case here shares. Observers register by name,
 * either for any sender or for one sender, and receive posts in the order they registered. The
 * observation returned by addObserver stops delivery when it is reset, destroyed or passed to
 * removeObserver, even partway through a post. Each case keeps its observations in locals only as
 * long as it needs them.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::NotificationCenter;

class NotificationCenterTest : public testsupport::TestEnvironment {};

TEST_F(NotificationCenterTest, ObserversHearByNameAndSender) {
    auto& center = NotificationCenter::defaultCenter();
    int senderA = 0, senderB = 0;
    std::vector<std::string> heard;
    // A null sender matches posts from every sender. The handler reads "k" from userInfo, so every
    // post to "N" in this case must carry that key.
    auto any = center.addObserver("N", nullptr, [&](const base::Notification& n) {
        heard.push_back("any:" + *n.userInfo["k"].text());
    });
    // Registered for senderA only, so the senderB post reaches just "any". The senderA post
    // reaches both observers, in the order they registered.
    auto onlyA = center.addObserver("N", &senderA, [&](const base::Notification&) { heard.push_back("A"); });
    auto other = center.addObserver("Other", nullptr, [&](const base::Notification&) { heard.push_back("other"); });

    center.post("N", &senderB, base::ValueDict{{"k", "b"}});
    center.post("N", &senderA, base::ValueDict{{"k", "a"}});
    // Nothing posts "Other", so its observer adds nothing to heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"any:b", "any:a", "A"}));
}

TEST_F(NotificationCenterTest, RemovedOrDestroyedObserversHearNothing) {
    auto& center = NotificationCenter::defaultCenter();
    int count = 0;
    auto token = center.addObserver("N", nullptr, [&](const base::Notification&) { ++count; });
    {
        // Destroyed at the closing brace, so it hears only the first post. Worked count: 1 + 10
        // from the first post, 1 from the second, and none after removal gives 12.
        auto scoped = center.addObserver("N", nullptr, [&](const base::Notification&) { count += 10; });
        center.post("N");
    }
    center.post("N");
    center.removeObserver(token);
    center.post("N");
    EXPECT_EQ(count, 12);
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsSkipped) {
    auto& center = NotificationCenter::defaultCenter();
    base::Observation second;
    int secondCount = 0;
    // The first observer resets the second during the same post. secondCount stays 0 only if the
    // center checks that each observer is still registered just before calling it.
    auto first = center.addObserver("N", nullptr, [&](const base::Notification&) { second.reset(); });
    second = center.addObserver("N", nullptr, [&](const base::Notification&) { ++secondCount; });
    center.post("N");
    EXPECT_EQ(secondCount, 0);
}

}  // namespace
