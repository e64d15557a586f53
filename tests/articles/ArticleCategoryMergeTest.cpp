/*
 * Checks mergeArticleCategoryNames, which folds a reply's channel names into the current selected
 * and set-aside lists, against a table of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "articles/ArticleCategoryMerge.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::ArticleCategoryNames;
using tvk::mergeArticleCategoryNames;
using Names = std::vector<std::string>;

class ArticleCategoryMergeTest : public testsupport::TestEnvironment {};

// Builds prefix plus i for each i from `from` to `to` inclusive. For example, ("A", 1, 3) gives
// A1, A2, A3.
Names numbered(const std::string& prefix, int from, int to) {
    Names names;
    for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

TEST_F(ArticleCategoryMergeTest, MergesReplyIntoCurrentLists) {
    struct Case {
        const char* what;
        Names reply;
        ArticleCategoryNames current;
        ArticleCategoryNames merged;
    };
    const Names fourteen = numbered("A", 1, 14);
    // 热门 sits at index 3, so the first-run case shows it trading places with A1: 热门, A2, A3, A1.
    Names hotFourth = fourteen;
    hotFourth[3] = "热门";
    // An empty current means a first run: the first ten reply names are selected and the rest set
    // aside. Otherwise, names missing from the reply leave both lists. New names are appended once
    // to the set-aside list, even 热门. The first selected 热门 trades places with the selected list's
    // first name.
    const Case cases[] = {
        {"first run selects the first ten", fourteen, {}, {numbered("A", 1, 10), numbered("A", 11, 14)}},
        {"first run with fewer than ten selects all", {"A", "B", "C"}, {}, {{"A", "B", "C"}, {}}},
        {"first run swaps 热门 to the front",
         hotFourth,
         {},
         {{"热门", "A2", "A3", "A1", "A5", "A6", "A7", "A8", "A9", "A10"}, numbered("A", 11, 14)}},
        {"dropped names leave both lists, new ones are set aside",
         {"X", "热门", "Z", "W"},
         {{"X", "热门", "Y"}, {"Z"}},
         {{"热门", "X"}, {"Z", "W"}}},
        {"the member's order is kept",
         {"A", "B", "C", "D"},
         {{"C", "A"}, {"D", "B"}},
         {{"C", "A"}, {"D", "B"}}},
        {"a name twice in the reply is set aside once", {"A", "N", "N"}, {{"A"}, {}}, {{"A"}, {"N"}}},
        {"热门 set aside stays set aside", {"A", "热门"}, {{"A"}, {"热门"}}, {{"A"}, {"热门"}}},
        {"only the first 热门 swaps, as a swap not a move",
         {"A", "B", "热门"},
         {{"A", "B", "热门"}, {}},
         {{"热门", "B", "A"}, {}}},
        {"a reply dropping every selected name leaves the selected list empty",
         {"热门", "N1", "N2"},
         {{"Gone1", "Gone2"}, {"N2"}},
         {{}, {"N2", "热门", "N1"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mergeArticleCategoryNames(c.reply, c.current), c.merged) << c.what;
    }
}

}  // namespace
