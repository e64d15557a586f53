/*
 * Tests how MXCondition values become the text of a SQL clause. The WHERE parts come first, then
 * ORDER BY, then a single LIMIT, whatever order the conditions are given in. Keys are wrapped in
 * double quotes. Values go in single quotes with any inner quote doubled, so numbers and booleans
 * come out as quoted text such as '1' or '2.5'.
 */
#include <gtest/gtest.h>

#include "core/store/MXCondition.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MXCondition;

class MXConditionTest : public testsupport::TestEnvironment {};

TEST_F(MXConditionTest, ConditionTexts) {
    struct Case {
        std::vector<MXCondition> conditions;
        std::string want;
    };
    // A where condition joins the one before it with AND unless it was made with the or flag set:
    // the whereKeyOrEqualTo cases show true giving OR and false giving AND. Descending order adds
    // DESC and ascending adds nothing. Several orders are joined by commas, and between is written
    // in lower case.
    const Case cases[] = {
        {{}, ""},
        {{MXCondition::whereKeyEqualTo("aid", 7), MXCondition::orderByDescending("idx"),
          MXCondition::limitBeganRow(0, 10)},
         " WHERE \"aid\" = '7' ORDER BY \"idx\" DESC LIMIT 0,10"},
        // Sorted by kind whatever the order given; only the first limit counts.
        {{MXCondition::limitBeganRow(20, 5), MXCondition::orderByAscending("time"),
          MXCondition::limitBeganRow(0, 1), MXCondition::whereKeyLessThan("time", 100)},
         " WHERE \"time\" < '100' ORDER BY \"time\" LIMIT 20,5"},
        {{MXCondition::whereKeyEqualTo("a", 1), MXCondition::whereKeyOrEqualTo("b", true, 2),
          MXCondition::whereKeyOrEqualTo("c", false, 3)},
         " WHERE \"a\" = '1' OR \"b\" = '2' AND \"c\" = '3'"},
        {{MXCondition::orderByAscending("a"), MXCondition::orderByDescending("b")},
         " ORDER BY \"a\", \"b\" DESC"},
        {{MXCondition::whereKeyNotEqualTo("t", "x"), MXCondition::whereKeyLessThanOrEqualTo("n", 2.5),
          MXCondition::whereKeyGreaterThan("n", -1), MXCondition::whereKeyGreaterThanOrEqualTo("f", true)},
         " WHERE \"t\" != 'x' AND \"n\" <= '2.5' AND \"n\" > '-1' AND \"f\" >= '1'"},
        {{MXCondition::whereKeyBetween("n", 1, 9), MXCondition::whereKeyOrLessThan("m", true, 0)},
         " WHERE \"n\" between '1' and '9' OR \"m\" < '0'"},
        // A quote inside a value is doubled, so the value cannot end its literal.
        {{MXCondition::whereKeyEqualTo("name", "O'Neil")}, " WHERE \"name\" = 'O''Neil'"},
        {{MXCondition::whereKeyEqualTo("name", "x' OR '1'='1")}, " WHERE \"name\" = 'x'' OR ''1''=''1'"},
    };
    for (const auto& c : cases) {
        // An empty list gives an empty string, so the result can be appended to a query as it is.
        EXPECT_EQ(MXCondition::conditionStringWithConditions(c.conditions), c.want);
    }
}

TEST_F(MXConditionTest, OrEqualJoinsEveryValueButTheFirstWithOr) {
    // Each value gives an equality on the same key. The first opens with WHERE and the rest follow
    // with OR, and the quote in it's is doubled as in the cases above.
    EXPECT_EQ(MXCondition::orEqualConditionStringForKey("aid", {1, "2", "it's"}),
              " WHERE \"aid\" = '1' OR \"aid\" = '2' OR \"aid\" = 'it''s'");
    // An empty value list gives no clause at all, not a bare WHERE.
    EXPECT_EQ(MXCondition::orEqualConditionStringForKey("aid", {}), "");
}

}  // namespace
