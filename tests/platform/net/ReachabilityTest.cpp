/*
 * Checks that ScopedReachabilityOverride fixes defaultRouteReachabilityFlags while it lives, with
 * reachable giving kReachabilityReachable and unreachable giving zero, and that a nested
 * override's end restores the enclosing one's value.
 */
#include <gtest/gtest.h>

#include "platform/net/Reachability.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ReachabilityTest : public testsupport::TestEnvironment {};

TEST_F(ReachabilityTest, OverridesNestAndGiveBackTheOneBefore) {
    net::ScopedReachabilityOverride online(true);
    EXPECT_EQ(net::defaultRouteReachabilityFlags(), net::kReachabilityReachable);
    {
        net::ScopedReachabilityOverride offline(false);
        EXPECT_EQ(net::defaultRouteReachabilityFlags(), 0u);
    }
    EXPECT_EQ(net::defaultRouteReachabilityFlags(), net::kReachabilityReachable);
}

}  // namespace
