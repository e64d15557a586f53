/*
 * Tests the two income record screens, share records and invite records, which share
 * IncomeRecordVC. The first test checks each screen's title, header total, pull control and empty
 * state after a first load that returns nothing. OneRecord overrides the data source to return a
 * single row with fixed texts, so the second test can check that each screen makes its own cell
 * kind and header view, and that one call colours all three labels of a row.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "earnings/IncomeRecordCells.h"
#include "earnings/IncomeRecordVC.h"
#include "tests/earnings/IncomeScreenFixture.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace incometest;

class IncomeRecordVCTest : public IncomeScreenFixture {};

// The empty label stays hidden until the first load, started after kFirstLoadDelay and the
// pull-start delay, has finished; the spinner stops after the stop delay.
TEST_F(IncomeRecordVCTest, TheFirstLoadEndsWithTheEmptyStateAndTheMembersTotal) {
    struct Case {
        std::function<std::shared_ptr<IncomeRecordVC>()> make;
        const char* title;
        const char* total;
    };
    const Case cases[] = {
        {[] { return std::make_shared<UserShareRecordVC>(); }, "分享收益", "320.25"},
        {[] { return std::make_shared<UserInviteRecordVC>(); }, "邀请收益", "128.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Logged in again for each screen, so both cases start from the same account state.
        logIn();
        auto screen = c.make();
        show(screen);
        EXPECT_EQ(screen->title(), c.title);
        // The header total is already set before any load has run.
        EXPECT_EQ(screen->profitLabel()->text(), c.total);
        auto* pull = ScrollRefreshControl::find(*screen->tableView(), ScrollRefreshControl::Position::Top);
        ASSERT_TRUE(pull);
        EXPECT_TRUE(screen->emptyLabel()->isHidden()) << "before the first load";
        // The extra 0.1 moves just past the moment the first load ends.
        runFor(IncomeRecordVC::kFirstLoadDelay + kStartPullToRefreshDelay + 0.1);
        EXPECT_FALSE(screen->emptyLabel()->isHidden());
        runFor(kStopPullToRefreshDelay + 1);
        EXPECT_EQ(pull->state(), RefreshState::Stopped) << "the spinner stops";
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        screenshot(std::string("earnings-records-") + (c.title == std::string("分享收益") ? "share" : "invite"));
    }
}

// The screen with one record, as a list the server filled would show it.
template <class Screen, class Cell>
class OneRecord : public Screen {
  public:
    // The three texts are written into the row's labels in the order the labels function returns
    // them.
    std::array<std::string, 3> texts;
    std::function<std::array<ui::Label*, 3>(Cell&)> labels;
    // Always one row, whatever the screen has loaded.
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override {
        // The base class builds and fills the cell first; the test texts then overwrite its
        // labels.
        auto cell = Screen::cellForRowAtIndexPath(table, indexPath);
        // A cell of another kind is returned unchanged, which the caller's cast then reports.
        if (auto* record = dynamic_cast<Cell*>(cell.get())) {
            for (size_t i = 0; i < 3; ++i) labels(*record)[i]->setText(texts[i]);
        }
        return cell;
    }
};

class IncomeRecordRowsTest : public IncomeRecordVCTest {
  protected:
    template <class Screen, class Cell>
    std::shared_ptr<Screen> showOneRecord(std::array<std::string, 3> texts,
                                          std::function<std::array<ui::Label*, 3>(Cell&)> labels,
                                          const std::string& name) {
        auto screen = std::make_shared<OneRecord<Screen, Cell>>();
        screen->texts = texts;
        screen->labels = labels;
        show(screen);
        // Runs past the first load plus the pull start and stop, so the table holds its single
        // row.
        runFor(IncomeRecordVC::kFirstLoadDelay + kStartPullToRefreshDelay + kStopPullToRefreshDelay + 1);
        EXPECT_TRUE(screen->emptyLabel()->isHidden()) << "a list with a record is not empty";
        auto cell = std::dynamic_pointer_cast<Cell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        EXPECT_TRUE(cell) << "a row of the list's own kind";
        if (cell) {
            // Colours every label red through one call, then sets a dark grey before the
            // screenshot.
            const auto red = gfx::Color::rgba(1, 0, 0, 1);
            cell->setTextColor(red);
            for (ui::Label* label : labels(*cell)) EXPECT_EQ(label->textColor(), red) << "one colour for all";
            cell->setTextColor(gfx::Color::rgba(0.2, 0.2, 0.2, 1));
        }
        screenshot(name);
        return screen;
    }
};

TEST_F(IncomeRecordRowsTest, EachListShowsARowOfItsOwnKindUnderItsHeader) {
    logIn();
    auto share = showOneRecord<UserShareRecordVC, ShareRecordCell>(
        {"2026-12-01", "微信朋友圈", "0.05"},
        [](ShareRecordCell& c) {
            return std::array{c.dateLabel(), c.typeLabel(), c.incomeLabel()};
        },
        "earnings-records-share-row");
    auto* shareHeader = dynamic_cast<ShareRecordHeaderView*>(share->tableView()->tableHeaderView().get());
    ASSERT_TRUE(shareHeader);
    // The header's profit label is the same object as the screen's, so setting the total on one
    // updates the header.
    EXPECT_EQ(shareHeader->shareProfitLabel(), share->profitLabel());

    auto invite = showOneRecord<UserInviteRecordVC, InviteRecordCell>(
        {"小悦", "1.5", "12.3"},
        [](InviteRecordCell& c) {
            return std::array{c.nameLabel(), c.inviteIncomeLabel(), c.shareIncomeLabel()};
        },
        "earnings-records-invite-row");
    auto* inviteHeader = dynamic_cast<InviteRecordHeaderView*>(invite->tableView()->tableHeaderView().get());
    ASSERT_TRUE(inviteHeader);
    // The invite header likewise shares the screen's profit label.
    EXPECT_EQ(inviteHeader->InviteProfitLabel(), invite->profitLabel());
}

}  // namespace
}  // namespace tvk
