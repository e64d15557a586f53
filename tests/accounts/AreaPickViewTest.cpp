/*
 * Tests the region tree read from the application package and the picker built on it.
 * AreaManagerTest reads the tree directly and checks that findAreasWithKeys walks it one level per
 * key. AreaPickViewTest opens the picker through LoginFlowFixture, reads the selected title in
 * each column, and drives spins, cancel and done. The picker's done callback stores the rows and
 * names it was given so each test can compare them afterwards.
 */
#include <gtest/gtest.h>

#include <limits>

#include "accounts/AreaManager.h"
#include "accounts/AreaPickView.h"
#include "tests/accounts/LoginFlowFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::Value;
using testsupport::LoginFlowFixture;
using tvk::AreaManager;
using tvk::AreaPickView;

// Gives an empty string when the name is missing or not text, so comparisons never dereference
// null.
std::string nameOf(const Value& area) {
    const std::string* name = area["name"].text();
    return name ? *name : std::string();
}

// The region tree comes from the application package, which the environment names.
class AreaManagerTest : public testsupport::TestEnvironment {};

// The first province has id 11, and the first district of its first city is a leaf: its subArea is
// null.
TEST_F(AreaManagerTest, ThePackageTreeHoldsProvincesCitiesAndDistricts) {
    const auto& provinces = AreaManager::areaArray();
    ASSERT_EQ(provinces.size(), 31u);
    EXPECT_EQ(nameOf(provinces[0]), "北京市");
    EXPECT_EQ(provinces[0]["areaId"].intValue(), 11);
    const auto* cities = provinces[0]["subArea"].array();
    ASSERT_NE(cities, nullptr);
    const auto* districts = (*cities)[0]["subArea"].array();
    ASSERT_NE(districts, nullptr);
    EXPECT_EQ(nameOf((*districts)[0]), "东城区");
    EXPECT_TRUE((*districts)[0]["subArea"].isNull());
}

struct KeysCase {
    const char* label;
    std::vector<Value> keys;
    std::vector<std::string> names;  // empty: nothing found
};

// Keys are matched in tree order as a name, an integer id, digit text or a real cut to its integer
// part, so 4403.7 finds 4403. An unknown first key ends the search with nothing, but an unknown
// key further down is skipped: 广东省, 火星, 深圳市 still finds the province and the city. Zero, blank or
// non-numeric text, a boolean and reals far outside any id, or NaN, find nothing.
TEST_F(AreaManagerTest, KeysFollowTheTreeByNameOrId) {
    const std::vector<KeysCase> cases = {
        {"names", {Value("广东省"), Value("深圳市")}, {"广东省", "深圳市"}},
        {"ids as numbers", {Value(44), Value(4403)}, {"广东省", "深圳市"}},
        {"ids as digit text", {Value("44"), Value("4403")}, {"广东省", "深圳市"}},
        {"name then id", {Value("广东省"), Value(4403), Value("南山区")}, {"广东省", "深圳市", "南山区"}},
        {"unknown first key, the city is no province", {Value("火星"), Value("深圳市")}, {}},
        {"unknown key skipped within a level",
         {Value("广东省"), Value("火星"), Value("深圳市")},
         {"广东省", "深圳市"}},
        {"text without a number has no id 0", {Value("abc")}, {}},
        {"empty text", {Value("")}, {}},
        {"number 0", {Value(0)}, {}},
        {"a key of another kind", {Value(true)}, {}},
        {"ids as reals, the fraction dropped", {Value(44.0), Value(4403.7)}, {"广东省", "深圳市"}},
        {"reals beyond any id",
         {Value(5.6e74), Value(-2.8e25), Value(std::numeric_limits<double>::quiet_NaN())},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> names;
        bool called = false;
        // The callback must run in every case, found or not, with areas and positions present or
        // absent together.
        AreaManager::findAreasWithKeys(
            c.keys, [&](std::optional<base::ValueArray> areas, std::optional<std::vector<size_t>> positions) {
                called = true;
                EXPECT_EQ(areas.has_value(), positions.has_value());
                if (areas) {
                    for (const auto& area : *areas) names.push_back(nameOf(area));
                }
            });
        EXPECT_TRUE(called);
        EXPECT_EQ(names, c.names);
    }
    // Digit text and a name can be mixed; the result puts a space before each name, leading space
    // included.
    EXPECT_EQ(AreaManager::areaStringWithAreaIds({Value("44"), Value("深圳市")}), " 广东省 深圳市");
}

class AreaPickViewTest : public LoginFlowFixture {
  protected:
    // Shows a picker with the asked column count and initial keys, then settles. Each done call
    // increments the count and replaces the stored rows and names. Every area handed back must
    // come without a subArea, even from a two-column picker that stops at cities.
    std::shared_ptr<AreaPickView> open(int columns, std::vector<Value> keys) {
        auto picker = AreaPickView::showWithTitle(
            "所在地", columns, keys,
            [this](AreaPickView&, const std::vector<int>& rows, const base::ValueArray& areas) {
                ++doneCalls;
                chosenRows = rows;
                chosen.clear();
                for (const auto& area : areas) {
                    chosen.push_back(nameOf(area));
                    EXPECT_TRUE(area["subArea"].isNull());
                }
            });
        settle();
        return picker;
    }
    // Reads the title of the selected row in each column, in column order.
    std::vector<std::string> shownRows(AreaPickView& picker) {
        std::vector<std::string> rows;
        auto* columns = picker.pickerView();
        for (int c = 0; c < columns->numberOfComponents(); ++c) {
            rows.push_back(columns->titleForRow(columns->selectedRowInComponent(c), c));
        }
        return rows;
    }
    int doneCalls = 0;
    std::vector<int> chosenRows;
    std::vector<std::string> chosen;
};

// Id keys may mix numbers and digit text. An unknown province, or no keys at all, falls back to
// row 0 in every column.
TEST_F(AreaPickViewTest, InitialKeysSelectTheirRows) {
    const std::vector<std::pair<std::vector<Value>, std::vector<std::string>>> cases = {
        {{Value("广东省"), Value("深圳市"), Value("南山区")}, {"广东省", "深圳市", "南山区"}},
        {{Value(44), Value("4403"), Value(440305)}, {"广东省", "深圳市", "南山区"}},
        {{Value("火星"), Value("深圳市")}, {"北京市", "市辖区", "东城区"}},
        {{}, {"北京市", "市辖区", "东城区"}},
    };
    for (const auto& [keys, rows] : cases) {
        auto picker = open(3, keys);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(shownRows(*picker), rows);
        picker->returnButtonTouched();
        settle();
    }
}

// Asking 5 gives 3 columns; asking 0 or -2 gives 1.
TEST_F(AreaPickViewTest, ColumnCountsAreClampedToOneToThree) {
    for (const auto& [asked, shown] : std::vector<std::pair<int, int>>{{5, 3}, {0, 1}, {-2, 1}, {2, 2}}) {
        auto picker = open(asked, {});
        EXPECT_EQ(picker->pickerView()->numberOfComponents(), shown) << asked;
        picker->returnButtonTouched();
        settle();
    }
}

// Spinning the city column to row 2 resets the district column to row 0, so 南山区 is no longer
// shown. Spinning the province column back to 北京市 then resets both columns after it.
TEST_F(AreaPickViewTest, TurningAColumnResetsTheColumnsAfterIt) {
    auto picker = open(3, {Value("广东省"), Value("深圳市"), Value("南山区")});
    picker->pickerView()->spinToRow(2, 1);
    // Lets the spin animation finish before the columns are read.
    runFor(0.5);
    EXPECT_EQ(picker->selectedRow(2), 0);
    EXPECT_EQ(shownRows(*picker)[2], nameOf(picker->areaWithComponent(2, 0)));
    EXPECT_NE(shownRows(*picker)[2], "南山区");
    picker->pickerView()->spinToRow(0, 0);
    runFor(0.5);
    EXPECT_EQ(shownRows(*picker), (std::vector<std::string>{"北京市", "市辖区", "东城区"}));
    EXPECT_EQ(picker->selectedRow(1), 0);
}

// Cancel never calls the done callback, and both buttons take the picker out of the window.
TEST_F(AreaPickViewTest, DoneHandsBackTheChosenAreasAndCancelDoesNot) {
    auto picker = open(2, {Value("浙江省"), Value("杭州市")});
    ASSERT_NE(picker->superview(), nullptr);
    tapText("取消");
    settle();
    EXPECT_EQ(doneCalls, 0);
    EXPECT_EQ(picker->superview(), nullptr) << "the picker leaves the window";

    picker = open(2, {Value("浙江省"), Value("杭州市")});
    tapText("完成");
    settle();
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(chosen, (std::vector<std::string>{"浙江省", "杭州市"}));
    ASSERT_EQ(chosenRows.size(), 2u);
    // The first row handed back indexes the top-level province array.
    EXPECT_EQ(nameOf(AreaManager::areaArray()[static_cast<size_t>(chosenRows[0])]), "浙江省");
    EXPECT_EQ(picker->superview(), nullptr);
}

}  // namespace
