// A picker inside an action sheet: the member turns its columns with a finger and answers with the
// sheet's buttons, all through touches.
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/DialogView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

// Provinces and the cities of the province chosen in the first column.
class Regions : public ui::PickerViewDataSource,
                public ui::PickerViewDelegate,
                public ui::ActionSheetDelegate {
  public:
    // Parallel to cities: cities[i] holds the cities of provinces[i]. The counts are 2, 1, 4, 2, 1
    // and 1.
    const std::vector<std::string> provinces{"北京", "上海", "广东", "浙江", "四川", "湖南"};
    const std::vector<std::vector<std::string>> cities{
        {"东城区", "西城区"}, {"黄浦区"}, {"广州", "深圳", "珠海", "汕头"},
        {"杭州", "宁波"},     {"成都"},   {"长沙"}};

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override {
        if (component == 0) return int(provinces.size());
        // std::max turns a first-column selection of -1 (no row) into province 0 before it is used
        // as an index.
        return int(cities[size_t(std::max(0, picker.selectedRowInComponent(0)))].size());
    }
    std::string titleForRow(ui::PickerView& picker, int row, int component) override {
        if (component == 0) return provinces[size_t(row)];
        return cities[size_t(picker.selectedRowInComponent(0))][size_t(row)];
    }
    // turns records each reported selection. A province change reloads the city column and selects
    // its first row; that selection is made in code, so it adds nothing to turns.
    void didSelectRow(ui::PickerView& picker, int row, int component) override {
        turns.push_back(component);
        if (component == 0) {
            picker.reloadComponent(1);
            picker.selectRow(0, 1, true);
        }
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index) override { clicked.push_back(index); }

    std::vector<int> turns;
    std::vector<int> clicked;
};

class PickerSheetTest : public testsupport::WindowDriverTest {
  protected:
    // The sheet gets a title, 取消 as its cancel button, no destructive button and 完成 as its one
    // other button. The picker becomes its accessory, and pump lets the show animation finish.
    void SetUp() override {
        WindowDriverTest::SetUp();
        window->setBackgroundColor(gfx::Color::white());
        picker->setDataSource(regions);
        picker->setDelegate(regions);
        picker->setShowsSelectionIndicator(true);
        sheet = ui::ActionSheet::make("选择地区", regions, std::string("取消"), std::nullopt, {"完成"});
        sheet->setAccessoryView(picker);
        sheet->showInView(*window);
        driver->pump(ui::DialogView::kAnimationDuration);
    }

    // Converts a point in the picker's own coordinates to the window's, which is where the
    // driver's touches land.
    gfx::Point inPicker(double x, double y) { return picker->convertPointToView({x, y}, window.get()); }

    std::shared_ptr<Regions> regions = std::make_shared<Regions>();
    // Made 320 wide; the sheet later stretches it to its own width.
    std::shared_ptr<ui::PickerView> picker = ui::PickerView::make({0, 0, 320, ui::PickerView::kHeight});
    std::shared_ptr<ui::ActionSheet> sheet;
};

TEST_F(PickerSheetTest, DragsAndTapsTurnTheColumnsAndDoneAnswers) {
    ASSERT_TRUE(driver->findByText("完成"));
    window->layoutIfNeeded();
    // The picker is widened from its 320 to 375 - 16 = 359.
    EXPECT_EQ(picker->bounds().width(), 375 - 16) << "as wide as the sheet";
    const double mid = picker->bounds().midY();

    // Two rows up in the province column: 广东, and its first city.
    driver->drag(inPicker(80, mid + 10), inPicker(80, mid + 10 - 2 * ui::PickerView::kRowHeight));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // A tap on the row below the band in the city column picks it.
    driver->tapAt(inPicker(260, mid + ui::PickerView::kRowHeight));
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    // Past the end stops at the last row.
    driver->drag(inPicker(80, mid + 80), inPicker(80, mid - 80));
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    EXPECT_EQ(regions->turns, (std::vector<int>{0, 1, 0}));
    // 64 points down moves the selection back two rows, from 5 to 3.
    driver->drag(inPicker(80, mid - 40), inPicker(80, mid + 24));
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_TRUE(ui::writeScreenshot(*window, "sheet-picker"));

    // 完成 answers with index 0. The sheet hides at once, but the picker leaves the window only
    // after the hide animation has run.
    ASSERT_TRUE(driver->tap(driver->findByText("完成")));
    EXPECT_EQ(regions->clicked, (std::vector<int>{0}));
    EXPECT_FALSE(sheet->isVisible());
    driver->pump(ui::DialogView::kAnimationDuration);
    EXPECT_FALSE(picker->window()) << "the picker leaves with the sheet, once it has sunk";
}

TEST_F(PickerSheetTest, CancelLeavesTheChoiceUnanswered) {
    ASSERT_TRUE(driver->tap(driver->findByText("取消")));
    // 取消 answers with index 1, and no column was turned.
    EXPECT_EQ(regions->clicked, (std::vector<int>{1}));
    EXPECT_TRUE(regions->turns.empty());
}

}  // namespace
