#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/TextBoundaries.h"

namespace {

TEST(TextBoundariesTest, CaretsStandBetweenWholeCharacters) {
    struct Case {
        std::string text;
        size_t characters;
    };
    const std::vector<Case> cases{
        {"", 0},
        {"abc", 3},
        {"分享文章", 4},
        {"🇨🇳🇨🇳", 2},
        {"a👍🏽b", 3},
        {"e\u0301", 1},
        {"👨‍👩‍👧", 1},
        {"a\xFF"
         "b",
         3},  // a malformed byte stands on its own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gfx::graphemeCount(c.text), c.characters) << c.text;
        const auto bounds = gfx::graphemeBoundaries(c.text);
        EXPECT_EQ(bounds.front(), 0u);
        EXPECT_EQ(bounds.back(), c.text.size());
    }
    const std::string flags = "🇨🇳🇨🇳";
    EXPECT_EQ(gfx::previousGraphemeBoundary(flags, 8), 0u);
    EXPECT_EQ(gfx::nextGraphemeBoundary(flags, 2), 8u);
    EXPECT_EQ(gfx::graphemeBoundaryAtOrBefore(flags, 10), 8u);
}

}  // namespace
