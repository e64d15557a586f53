/*
 * Checks a two-column PickerView whose second column follows the first, using three provinces of
 * which the last has no cities. Selection made in code is not reported, while spinToRow is
 * reported through didSelectRow, which reloads the city column and selects its first row. An empty
 * column reports -1 and empty titles, and reloadAllComponents keeps a selection that still exists
 * and clamps one that does not.
 */
#include <gmock/gmock.h>

#include "platform/ui/PickerView.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Provinces and their cities: the second column follows the first, as a region picker's does.
class Regions : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    std::vector<std::pair<std::string, std::vector<std::string>>> tree = {
        {"广东", {"广州", "深圳", "珠海"}}, {"北京", {"北京"}}, {"西藏", {}}};
    std::vector<std::string> heard;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int numberOfRowsInComponent(ui::PickerView& p, int c) override {
        if (c == 0) return static_cast<int>(tree.size());
        // Indexes tree by the first column's selected row, so the row count changes whenever the
        // province changes.
        return static_cast<int>(tree[p.selectedRowInComponent(0)].second.size());
    }
    std::string titleForRow(ui::PickerView& p, int row, int c) override {
        return c == 0 ? tree[row].first : tree[p.selectedRowInComponent(0)].second[row];
    }
    void didSelectRow(ui::PickerView& p, int row, int c) override {
        // Records the title the picker itself gives for the row, so heard shows what it displays.
        heard.push_back(p.titleForRow(row, c));
        if (c == 0) {
            p.reloadComponent(1);
            p.selectRow(0, 1, true);
        }
    }
};

class PickerViewTest : public testsupport::TestEnvironment {};

TEST_F(PickerViewTest, DependentColumnsFollowTheFirst) {
    auto regions = std::make_shared<Regions>();
    auto picker = ui::PickerView::make({0, 0, 320, ui::PickerView::kHeight});
    picker->setDataSource(regions);
    picker->setDelegate(regions);

    EXPECT_EQ(picker->numberOfComponents(), 2);
    // Row 2 of the city column under 广东, the default province, is 珠海.
    picker->selectRow(2, 1, false);
    EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(1), 1), "珠海");
    EXPECT_TRUE(regions->heard.empty()) << "a selection in code is not reported";

    // spinToRow is reported: heard gets 北京, and the city column reloads to its one row with row 0
    // selected.
    picker->spinToRow(1, 0);
    EXPECT_THAT(regions->heard, ::testing::ElementsAre("北京"));
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);

    // 西藏 has zero cities, so the city column has no selected row and an empty title.
    picker->spinToRow(2, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1) << "an empty column has no selection";
    EXPECT_EQ(picker->titleForRow(0, 1), "");

    // A reload keeps a row that still exists and clamps one that does not.
    picker->spinToRow(0, 0);
    picker->selectRow(2, 1, false);
    // Removing 珠海 leaves only two cities. The selected row 2 no longer exists, so after the reload
    // it is clamped to 1 while column 0 stays at 0.
    regions->tree[0].second.pop_back();
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    // Row 9 is out of range, so the selection does not move.
    picker->spinToRow(9, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0) << "no such row";
}

}  // namespace
