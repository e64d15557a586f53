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

TEST(TextBoundariesTest, AWordIsTheOneUnderTheOffsetOrTheCharacterAloneBetweenWords) {
    const std::string flag = "🇨🇳";
    struct Case {
        std::string text;
        size_t offset;
        std::pair<size_t, size_t> word;
    };
    const std::vector<Case> cases{
        {"share the article", 0, {0, 5}},
        {"share the article", 4, {0, 5}},
        {"share the article", 7, {6, 9}},
        {"share the article", 5, {5, 6}},  // the space between words
        {"share the article", 16, {10, 17}},
        {"share the article", 17, {17, 17}},  // the end
        {"a, b", 1, {1, 2}},
        {"go " + flag + " go", 4, {3, 3 + flag.size()}},  // inside the flag: the flag alone
        {"a\xFF"
         "b",
         1,
         {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::wordAround(c.text, c.offset), c.word) << c.text << " @" << c.offset;

    // Chinese words as Pango finds them: the word holds the character, within the text.
    const std::string chinese = "分享文章";
    const auto [start, end] = gfx::wordAround(chinese, 3);
    EXPECT_LE(start, 3u);
    EXPECT_GT(end, 3u);
    EXPECT_LE(end, chinese.size());

    // In a megabyte the word is found near the offset, whole.
    std::string long_text;
    while (long_text.size() < (1u << 20)) long_text += "tovika reads ";
    const size_t middle = long_text.size() / 2 / 13 * 13;
    EXPECT_EQ(gfx::wordAround(long_text, middle + 8), (std::pair<size_t, size_t>{middle + 7, middle + 12}));
}

}  // namespace
