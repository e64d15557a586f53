/*
 * Checks the helpers behind the article page's font-size control and its id reading. A stored size
 * picks a fixed script and a segment index, and a segment index maps back to a size. A script
 * result becomes an article id only when it is a positive whole number. Each failure message names
 * the input that failed.
 */
#include <gtest/gtest.h>

#include "articles/screens/ArticlePageScripts.h"

namespace tvk {
namespace {

TEST(ArticlePageScriptsTest, TheSizeScriptIsBuiltOnlyFromTheThreeKnownSizes) {
    struct Case {
        std::string stored;
        std::string script;
        long segment;
    };
    // Only the three known sizes pass through as written. Any other stored value, including text
    // that would break out of the quoted argument, yields the fixed middle-size script and segment
    // 1.
    const Case cases[] = {
        {"ff12", R"(changeFrontSize(document.getElementById("btnsmall"), 'ff12'))", 0},
        {"ff14", R"(changeFrontSize(document.getElementById("btnmiddl"), 'ff14'))", 1},
        {"ff16", R"(changeFrontSize(document.getElementById("btnbig"), 'ff16'))", 2},
        // Anything else stored is the middle size, never put into the script as it is.
        {"ff18", R"(changeFrontSize(document.getElementById("btnmiddl"), 'ff14'))", 1},
        {"'); alert(1); ('", R"(changeFrontSize(document.getElementById("btnmiddl"), 'ff14'))", 1},
        {"", R"(changeFrontSize(document.getElementById("btnmiddl"), 'ff14'))", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(changeFontSizeScript(c.stored), c.script) << c.stored;
        EXPECT_EQ(segmentForFontSize(c.stored), c.segment) << c.stored;
    }
    // Indices outside 0 to 2 clamp to the nearer end: -1 gives ff12 and 7 gives ff16.
    const std::pair<long, std::string> segments[] = {
        {0, "ff12"}, {1, "ff14"}, {2, "ff16"}, {-1, "ff12"}, {7, "ff16"}};
    for (const auto& [segment, size] : segments) EXPECT_EQ(fontSizeForSegment(segment), size) << segment;
}

TEST(ArticlePageScriptsTest, OnlyAPositiveWholeNumberIsAnArticleId) {
    struct Case {
        std::optional<base::Value> result;
        std::optional<int32_t> id;
    };
    // Strings, integers and doubles are all accepted when they hold a whole number above zero, so
    // 46.0 gives 46 but 3.5 does not. Signs, leading spaces, trailing letters, a value too large
    // for int32_t, booleans, an empty value and no result at all give no id.
    const Case cases[] = {
        {base::Value("123"), 123},
        {base::Value(int64_t{45}), 45},
        {base::Value(46.0), 46},
        {base::Value("0"), std::nullopt},
        {base::Value(int64_t{0}), std::nullopt},
        {base::Value(int64_t{-5}), std::nullopt},
        {base::Value("-5"), std::nullopt},
        {base::Value("12abc"), std::nullopt},
        {base::Value(" 12"), std::nullopt},
        {base::Value(""), std::nullopt},
        {base::Value("99999999999"), std::nullopt},
        {base::Value(3.5), std::nullopt},
        {base::Value(true), std::nullopt},
        {base::Value(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(articleIdFromScriptResult(c.result), c.id);
}

}  // namespace
}  // namespace tvk
