#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/host/EventTimes.h"

namespace {

// A stamp on a clock of milliseconds maps back from now by its age, across the clock's wrap; one
// further back than the app ever waits, or ahead of the clock, is of some other clock.
TEST(EventTimesTest, AStampCountsBackFromNowByItsAge) {
    struct Case {
        const char* what;
        Uint32 stamp, clockNow;
        std::optional<double> madeAt;
    };
    const double uptime = 500;
    const std::vector<Case> cases{
        {"made now", 9000, 9000, 500},
        {"waited 260 ms", 9000, 9260, 499.74},
        {"across the wrap", 0xFFFFFF00u, 0x100u, 499.488},
        {"ten seconds back", 1000, 11000, 490},
        {"further back", 1000, 11001, std::nullopt},
        {"ahead of the clock", 9001, 9000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = host::madeAt(c.stamp, c.clockNow, uptime);
        ASSERT_EQ(made.has_value(), c.madeAt.has_value());
        if (made) {
            EXPECT_NEAR(*made, *c.madeAt, 1e-9);
        }
    }
}

}  // namespace
