/*
 * Exercises a grouped table view against a data source and delegate that also record what the
 * table asks. The tests cover lazy loading and cell reuse, section header and footer heights, and
 * table header and footer views. They also cover consistent and inconsistent batch updates, swipe
 * and drag to delete, touch selection and scrolling to a row. The fixture installs a global
 * inconsistency handler that collects reported errors. Each test changes rows->sections before
 * telling the table, so the table's counts and the data source agree unless a case means them not
 * to.
 */
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;
using ui::IndexPath;

// Carries its row's text and counts prepareForReuse calls, so tests can see that cells scrolled
// off screen come back.
class TextCell : public ui::TableViewCell {
  public:
    std::string text;
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// A data source and delegate over sections of texts, writing down what the table asks.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    // One inner vector per section and one string per row; tests change it directly before calling
    // the matching table update.
    std::vector<std::vector<std::string>> sections;
    // Sections missing from these maps get std::nullopt, which leaves the table to use its own
    // default height.
    std::map<int, double> headerHeights;
    std::map<int, double> footerHeights;
    // Count calls made by the table, so tests can tell whether reloading or updating asked the
    // data source again.
    int cellRequests = 0;
    int countRequests = 0;
    // Selections log the row's text, deselections only the row number, and commits the text.
    std::vector<std::string> events;
    // Switches every row between the Delete and None editing styles.
    bool deletable = false;

    int numberOfSectionsInTableView(ui::TableView&) override {
        ++countRequests;
        return static_cast<int>(sections.size());
    }
    int numberOfRowsInSection(ui::TableView&, int s) override { return static_cast<int>(sections[s].size()); }
    // Dequeues by the identifier registered in the fixture and casts without checking, so that
    // registration must come first.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const IndexPath& ip) override {
        ++cellRequests;
        auto cell = std::static_pointer_cast<TextCell>(t.dequeueReusableCell("TextCell", ip));
        cell->text = sections[ip.section][ip.row];
        return cell;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int s) override {
        auto it = headerHeights.find(s);
        return it == headerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> heightForFooterInSection(ui::TableView&, int s) override {
        auto it = footerHeights.find(s);
        return it == footerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    void didSelectRowAtIndexPath(ui::TableView&, const IndexPath& ip) override {
        events.push_back("select " + sections[ip.section][ip.row]);
    }
    void didDeselectRowAtIndexPath(ui::TableView&, const IndexPath& ip) override {
        events.push_back("deselect " + std::to_string(ip.row));
    }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, const IndexPath&) override {
        return deletable ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
    }
    // The row is erased from the data before deleteRows is called, so the table's row count after
    // the update matches the data source and no inconsistency is reported.
    void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle style,
                            const IndexPath& ip) override {
        events.push_back("commit " + sections[ip.section][ip.row]);
        sections[ip.section].erase(sections[ip.section].begin() + ip.row);
        t.deleteRows({ip}, ui::TableViewRowAnimation::Left);
    }
};

// Collects the visible cells' texts in the order visibleCells returns them.
std::vector<std::string> texts(ui::TableView& table) {
    std::vector<std::string> out;
    for (auto& cell : table.visibleCells()) out.push_back(std::static_pointer_cast<TextCell>(cell)->text);
    return out;
}

class TableViewTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        errors.clear();
        // The handler captures this and appends each reported error, so tests can count them.
        ui::TableView::setInconsistencyHandler(
            [this](ui::TableView&, const base::Error& e) { errors.push_back(e); });
        rows = std::make_shared<Rows>();
        rows->sections = {{"a", "b", "c"}, {"d", "e"}};
        table = ui::TableView::make({0, 0, 320, 480}, ui::TableViewStyle::Grouped);
        table->registerCellClass<TextCell>("TextCell");
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    void TearDown() override {
        // Cleared before the fixture goes away, because the handler holds a pointer to it.
        ui::TableView::setInconsistencyHandler(nullptr);
        TestEnvironment::TearDown();
    }

    std::vector<base::Error> errors;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableViewTest, ReloadIsLazyAndShowsOnlyVisibleRows) {
    EXPECT_EQ(rows->countRequests, 0) << "nothing is asked before the first layout";
    EXPECT_THAT(texts(*table), ElementsAre("a", "b", "c", "d", "e"));
    rows->sections[0][0] = "A";
    table->reloadData();
    // Reading texts above triggered the first layout, which asked for all five cells; reloadData
    // asks nothing until layoutIfNeeded, which takes the count from 5 to 10.
    EXPECT_EQ(rows->cellRequests, 5);
    table->layoutIfNeeded();
    EXPECT_EQ(rows->cellRequests, 10);
    EXPECT_THAT(texts(*table), ElementsAre("A", "b", "c", "d", "e"));

    // Many rows: only those on screen get cells, and scrolling reuses them.
    rows->sections = {std::vector<std::string>(100, "x")};
    table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 11u);  // 18 + 10 rows of 44 fill 480 points
    // Offset 2200 falls inside row 49, which spans 18 + 49 × 44 = 2174 to 2218, so that row is the
    // first one visible.
    table->setContentOffset({0, 44 * 50});
    auto visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible.front(), (IndexPath{0, 49}));
    // Summing prepareForReuse counts over the visible cells shows that at least one of them was
    // reused rather than created.
    int reused = 0;
    for (auto& cell : table->visibleCells()) reused += std::static_pointer_cast<TextCell>(cell)->reuses;
    EXPECT_GT(reused, 0);
}

TEST_F(TableViewTest, SectionHeightsIncludingTinyOnes) {
    rows->headerHeights = {{0, 0.01}, {1, 0}};
    rows->footerHeights = {{0, 0.1}};
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 0.01) << "a tiny height is honoured";
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 0.1);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 18)
        << "0 in a grouped table means the default";
    // Row (1,0) starts after section 0's 0.01 header, its three 44-point rows and its 0.1 footer,
    // then section 1's default 18-point header: 150.11.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).minY(), 0.01 + 3 * 44 + 0.1 + 18);

    auto plain = ui::TableView::make({0, 0, 320, 480});
    plain->registerCellClass<TextCell>("TextCell");
    rows->headerHeights.clear();
    // Cleared before attaching, so the plain table sees no explicit header heights.
    plain->setDataSource(rows);
    plain->setDelegate(rows);
    EXPECT_EQ(plain->rectForHeaderInSection(0).height(), 0) << "a plain table without titles has no headers";
}

TEST_F(TableViewTest, HeaderViewHeightIsReadWhenSetAgain) {
    auto header = ui::View::make({0, 0, 320, 368});
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForSection(0).minY(), 368);
    header->setFrame({0, 0, 320, 432});
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForSection(0).minY(), 368) << "a changed frame alone is not read";
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForSection(0).minY(), 432);
    EXPECT_EQ(header->frame(), gfx::Rect(0, 0, 320, 432));
    double height = table->contentSize().height;
    // Adding a 90-point footer view lengthens the content by exactly its height.
    table->setTableFooterView(ui::View::make({0, 0, 320, 90}));
    EXPECT_EQ(table->contentSize().height, height + 90);
}

TEST_F(TableViewTest, UpdatesThatDoNotAddUpAreReportedAndRecovered) {
    table->layoutIfNeeded();
    struct Case {
        const char* name;
        std::function<void()> update;
    };
    // The cases run in order on the same data, each starting from the state the previous one
    // recovered to. After the second case section 0 has two rows, and after the third it has three
    // again.
    std::vector<Case> cases = {
        {"delete without changing the data",
         [&] {
             // The table now counts one row fewer than the unchanged data source.
             table->deleteRows({{0, 1}}, ui::TableViewRowAnimation::Fade);
         }},
        {"delete a row that is not there",
         [&] {
             rows->sections[0].pop_back();
             table->deleteRows({{0, 7}}, ui::TableViewRowAnimation::Fade);
         }},
        {"insert into the wrong section",
         [&] {
             rows->sections[0].push_back("z");
             // Section 0 grows while the insert is declared in section 1, so neither section's
             // count adds up.
             table->insertRows({{1, 0}}, ui::TableViewRowAnimation::Fade);
         }},
        {"delete a section but keep it",
         [&] { table->deleteSections({1}, ui::TableViewRowAnimation::Fade); }},
    };
    for (auto& c : cases) {
        errors.clear();
        c.update();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].domain, ui::TableView::kErrorDomain);
        EXPECT_TRUE(table->lastUpdateError()) << c.name;
        // The table reads everything again and matches the data source.
        for (int s = 0; s < static_cast<int>(rows->sections.size()); ++s) {
            EXPECT_EQ(table->numberOfRowsInSection(s), static_cast<int>(rows->sections[s].size())) << c.name;
        }
    }
    // After the loop errors holds only the last case's report: a deleted section that the data
    // source still lists.
    EXPECT_THAT(errors[0].failureReason.value_or(""), ::testing::HasSubstr("invalid number of sections"));
}

TEST_F(TableViewTest, BatchCompletionRunsAfterTheDeleteAnimation) {
    table->layoutIfNeeded();
    auto cellB = table->cellForRowAtIndexPath({0, 1});
    auto cellC = table->cellForRowAtIndexPath({0, 2});
    // Taken after the first layout, so later checks show that the deletion asked for no new cells.
    int requests = rows->cellRequests;
    std::vector<bool> done;
    table->performBatchUpdates(
        [&] {
            rows->sections[0].erase(rows->sections[0].begin());
            table->deleteRows({{0, 0}}, ui::TableViewRowAnimation::Left);
        },
        [&](bool finished) { done.push_back(finished); });
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(done.empty());
    // The completion waits for the whole row animation: 0.01 seconds before its end nothing has
    // been reported, and it is given true once the time is up.
    runFor(ui::TableView::kRowAnimationDuration - 0.01);
    EXPECT_TRUE(done.empty());
    runFor(0.01);
    EXPECT_THAT(done, ElementsAre(true));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), cellB) << "surviving cells follow their rows";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cellC);
    EXPECT_EQ(rows->cellRequests, requests) << "no row was asked for again";

    // Insertions use the new indexes, moves and reloads ask only for what changed.
    table->beginUpdates();
    rows->sections[1].insert(rows->sections[1].begin(), "new");
    // After the earlier deletion section 0 holds b and c; swapping the data makes it c, b, which
    // matches moveRow from 0 to 1.
    std::swap(rows->sections[0][0], rows->sections[0][1]);
    table->insertRows({{1, 0}}, ui::TableViewRowAnimation::None);
    table->moveRow({0, 0}, {0, 1});
    table->endUpdates();
    EXPECT_TRUE(errors.empty());
    EXPECT_THAT(texts(*table), ElementsAre("c", "b", "new", "d", "e"));
    // Only the inserted row needs a new cell; the moved row keeps its own.
    EXPECT_EQ(rows->cellRequests, requests + 1);
}

TEST_F(TableViewTest, AnimatedDeleteHoldsAnEnclosingTransaction) {
    table->layoutIfNeeded();
    auto leaving = table->cellForRowAtIndexPath({0, 0});
    bool done = false;
    // The table's update runs inside an outer transaction, whose completion block has to wait for
    // the row animation as well.
    ui::Transaction::begin();
    ui::Transaction::setCompletionBlock([&] { done = true; });
    table->beginUpdates();
    rows->sections[0].erase(rows->sections[0].begin());
    table->deleteRows({{0, 0}}, ui::TableViewRowAnimation::Left);
    table->endUpdates();
    ui::Transaction::commit();
    EXPECT_EQ(leaving->superview(), table.get()) << "the deleted row is still fading";
    runFor(ui::TableView::kRowAnimationDuration - 0.01);
    EXPECT_FALSE(done);
    // The extra 0.02 seconds take the total 0.01 past the animation's duration.
    runFor(0.02);
    EXPECT_TRUE(done);
    EXPECT_EQ(leaving->superview(), nullptr);
    EXPECT_THAT(texts(*table), ElementsAre("b", "c", "d", "e"));
}

TEST_F(TableViewTest, SwipeToDeleteCommitsThroughTheDataSource) {
    table->layoutIfNeeded();
    EXPECT_FALSE(table->swipeToDelete({0, 1})) << "rows are not deletable unless the delegate says so";
    rows->deletable = true;
    ASSERT_TRUE(table->swipeToDelete({0, 1}));
    EXPECT_EQ(table->deleteConfirmationTitle(), "删除");
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());

    // A tap elsewhere only hides the button.
    table->tapRow({0, 0});
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());
    EXPECT_TRUE(rows->events.empty());

    ASSERT_TRUE(table->swipeToDelete({0, 1}));
    // Tapping the button calls commitEditingStyle, which removes b from the data and deletes its
    // row, so no error is reported.
    EXPECT_TRUE(table->tapDeleteConfirmation());
    EXPECT_THAT(rows->events, ElementsAre("commit b"));
    EXPECT_TRUE(errors.empty());
    EXPECT_THAT(texts(*table), ElementsAre("a", "c", "d", "e"));
}

TEST_F(TableViewTest, LeftDragOnARowOffersDeletion) {
    rows->deletable = true;
    auto window = ui::Window::make();
    window->addSubview(table);
    table->layoutIfNeeded();
    gfx::Rect row = table->rectForRowAtIndexPath({1, 0});
    // The touch starts near the right edge of row (1,0) and moves 10 points left every 16 ms, 100
    // points in all, with no vertical movement.
    auto touch = window->beginTouch({250, row.midY()});
    for (double x = 240; x >= 150; x -= 10) {
        runFor(0.016);
        window->moveTouch(touch, {x, row.midY()});
    }
    window->endTouch(touch);
    EXPECT_EQ(table->indexPathShowingDeleteConfirmation(), (IndexPath{1, 0}));
    EXPECT_TRUE(rows->events.empty()) << "nothing was selected";
    EXPECT_EQ(table->contentOffset().y, 0) << "a sideways drag does not scroll the list";
}

TEST_F(TableViewTest, TapsHighlightThenSelect) {
    table->layoutIfNeeded();
    table->touchDownRow({0, 1});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    EXPECT_TRUE(rows->events.empty());
    table->touchUpRow({0, 1});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    table->tapRow({1, 0});
    // Tapping another row deselects the first before selecting the new one, and the deselect event
    // names only the row number.
    EXPECT_THAT(rows->events, ElementsAre("select b", "deselect 1", "select d"));
    table->deselectRow({1, 0}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // In code: no delegate calls.
    table->selectRow(IndexPath{0, 2}, false, ui::TableViewScrollPosition::None);
    // Still only the three tap events: neither deselectRow nor selectRow from code reached the
    // delegate.
    EXPECT_EQ(rows->events.size(), 3u);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
}

TEST_F(TableViewTest, TouchesOnACellSelectItsRow) {
    auto window = ui::Window::make();
    window->addSubview(table);
    table->layoutIfNeeded();
    gfx::Rect row = table->rectForRowAtIndexPath({0, 2});
    auto touch = window->beginTouch({100, row.midY()});
    // Touch down highlights at once; the select callback appears only after the run loop goes idle
    // following the touch's end.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    window->endTouch(touch);
    runUntilIdle();
    EXPECT_THAT(rows->events, ElementsAre("select c"));
}

TEST_F(TableViewTest, ScrollToRowPositions) {
    rows->sections = {std::vector<std::string>(100, "x")};
    table->setContentInset({64, 0, 0, 0});
    table->reloadData();
    struct Case {
        ui::TableViewScrollPosition position;
        double expected;
    };
    // Row 20 spans 18 + 880 .. 18 + 924.
    for (Case c : {Case{ui::TableViewScrollPosition::Top, 898 - 64},
                   Case{ui::TableViewScrollPosition::Bottom, 942 - 480},
                   Case{ui::TableViewScrollPosition::Middle, 920 - 64 - 208}}) {
        // Top puts the row's top at the inset edge: 898 − 64 = 834. Bottom puts its bottom at the
        // view's bottom: 942 − 480 = 462. Middle centres the row's midpoint 920 in the 416 points
        // below the inset: 920 − 64 − 208 = 648.
        table->scrollToRow({0, 20}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.expected);
    }
    // Row 99 cannot reach the top, so the offset is clamped.
    table->scrollToRow({0, 99}, ui::TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "never past the end";
    table->setContentOffset({0, 0});
    table->scrollToRow({0, 3}, ui::TableViewScrollPosition::None, false);
    EXPECT_EQ(table->contentOffset().y, 0) << "a visible row needs no scrolling";
}

}  // namespace
