/*
 * Drives the income screen against the fixture's test server. It checks each tab's caption and
 * total, both record lists, switching tabs by tap and by drag, a failed reload, going back, and
 * stored task records shown before any answer. missionsReply and invitesReply build the successful
 * envelopes the server returns on the record paths. IncomeVCTest::open creates the screen on a
 * chosen tab, shows it and runs the loop for a second so layout and requests can start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/net/ScrambledCache.h"
#include "earnings/IncomeVC.h"
#include "earnings/MMoney.h"
#include "platform/ui/Application.h"
#include "tests/earnings/IncomeScreenFixture.h"
#include "widgets/AppColor.h"

namespace tvk {
namespace {

using namespace incometest;
using testsupport::envelopeWith;
using testsupport::Reply;

// Builds an envelope with code 1 and an empty message, holding one mission record per pair. Every
// row gets the same income time, so rows differ only in content and amount.
Reply missionsReply(const std::vector<std::pair<std::string, float>>& rows) {
    PBMissionIncomeRecordList list;
    for (const auto& [content, income] : rows) {
        auto* r = list.add_recordarray();
        r->set_content(content);
        r->set_income(income);
        r->set_incometime(1765584000);
    }
    return envelopeWith(1, "", list.SerializePartialAsString());
}

Reply invitesReply(const std::vector<std::string>& names) {
    PBInviteIncomeRecordList list;
    // The float counter gives the n-th friend an invite income of n and a mission income of 10n.
    // For example, the second name gets 2 and 20, which the invite row check reads back as "2" and
    // "20".
    float i = 1;
    for (const auto& name : names) {
        auto* r = list.add_recordarray();
        r->set_nickname(name);
        r->set_inviteincome(i);
        r->set_missionincome(10 * i);
        ++i;
    }
    return envelopeWith(1, "", list.SerializePartialAsString());
}

class IncomeVCTest : public IncomeScreenFixture {
  protected:
    // The tab is set before show, so the first layout already places the header, the underline and
    // the scroll offset for that tab.
    std::shared_ptr<IncomeVC> open(long selected) {
        income = std::make_shared<IncomeVC>();
        income->setCurrentSelected(selected);
        show(income);
        runFor(1);
        return income;
    }
    // Caption and total are joined by one space, so a single comparison covers both labels.
    std::string headerFigures() {
        return income->header()->tipsLabel()->text() + " " + income->header()->moneyLabel()->text();
    }
    std::shared_ptr<IncomeVC> income;
};

TEST_F(IncomeVCTest, EachTabShowsItsTotalAndItsList) {
    logIn();
    server.answer(kMissionRecordsPath,
                  missionsReply({{"分享文章《春天来了》", 0.5f}, {"每日签到", 0}, {"阅读奖励", 1.2f}}));
    server.answer(kInviteRecordsPath, invitesReply({"阿杰", "大伟"}));
    open(1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent)
        << "light text on the orange header";
    EXPECT_EQ(income->numberOfPages(), 2);
    // The invite total is the fixture member's 128.5, shown with two decimals as "128.50".
    EXPECT_EQ(headerFigures(), "邀请好友所获收益累计(元) 128.50");
    // On the second tab the underline starts half the header width plus 12 in; on the first tab it
    // starts at 12.
    EXPECT_EQ(income->header()->bottomLine()->frame().origin.x,
              income->header()->bounds().size.width / 2 + 12);
    // With two pages, the second page starts one frame width in.
    EXPECT_EQ(income->scrollView()->contentOffset().x, income->scrollView()->frame().size.width);
    ASSERT_TRUE(runUntil([&] {
        return income->inviteList()->elements().size() == 2 && income->missonList()->elements().size() == 3;
    }));
    EXPECT_EQ(server.requestCount(kMissionRecordsPath), 1u) << "both lists load at once";

    auto& invites = *income->inviteList()->tableView();
    // Layout runs first so the table has cells for the rows read below.
    invites.layoutIfNeeded();
    // Section 0, row 1 is the second friend, "大伟".
    auto friendRow = std::dynamic_pointer_cast<IncomeInviteCell>(invites.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(friendRow);
    EXPECT_EQ(friendRow->userLabel()->text(), "大伟");
    EXPECT_EQ(friendRow->inviteIncomeLabel()->text(), "2");
    EXPECT_EQ(friendRow->shareIncomeLabel()->text(), "20");
    EXPECT_EQ(friendRow->backView()->backgroundColor(), colorWithHexString("F1F3F6"));
    screenshot("earnings-income-invite");

    // The task tab: its caption, total and rows; an income of 0 shows no amount.
    driver().tap(income->header()->buttons()[0].get());
    runFor(1);
    // Tapping the first header button switches the caption and shows the member's mission income
    // 320.25 with two decimals.
    EXPECT_EQ(headerFigures(), "做任务所获得收益(元) 320.25");
    EXPECT_EQ(income->scrollView()->contentOffset().x, 0);
    auto& missions = *income->missonList()->tableView();
    missions.layoutIfNeeded();
    std::vector<std::string> amounts;
    for (int r = 0; r < 3; ++r) {
        auto cell = std::dynamic_pointer_cast<IncomeMissonCell>(missions.cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        amounts.push_back(cell->moneyLabel()->text());
    }
    // The 0 income prints as an empty amount, while 0.5 and 1.2 print without trailing zeros.
    EXPECT_EQ(amounts, (std::vector<std::string>{"0.5", "", "1.2"}));
    screenshot("earnings-income-tasks");

    // Dragging past the middle turns the page; a failed pull keeps the rows.
    const double w = income->scrollView()->frame().size.width;
    // A call to scrollViewDidEndDecelerating stands in for the end of a drag. An offset of 0.6 of
    // a width selects tab 1 and 0.4 selects tab 0, so the selection follows the nearer page.
    income->scrollView()->setContentOffset({w * 0.6, 0});
    income->scrollViewDidEndDecelerating(*income->scrollView());
    EXPECT_EQ(income->header()->currentSelected(), 1);
    income->scrollView()->setContentOffset({w * 0.4, 0});
    income->scrollViewDidEndDecelerating(*income->scrollView());
    EXPECT_EQ(income->header()->currentSelected(), 0);

    server.answer(kMissionRecordsPath, envelopeWith(-1, "服务器错误"));
    // Clears any overlay left from earlier steps, so the empty hub text checked below belongs to
    // this reload.
    clearHub();
    income->missonList()->getMissonIncomeList();
    // Waiting for the second request and then one more second lets the failed answer be handled
    // before the rows are counted.
    ASSERT_TRUE(runUntil([&] { return server.requestCount(kMissionRecordsPath) == 2; }));
    runFor(1);
    // The three rows from the first load remain after the failure.
    EXPECT_EQ(income->missonList()->elements().size(), 3u);
    EXPECT_EQ(hubText(), "");

    // Back leaves the screen.
    auto root = std::make_shared<ui::ViewController>();
    // A plain root goes under the income screen without animation, so the back button has a screen
    // to return to.
    navigation->setViewControllers({root, income}, false);
    driver().tap(income->header()->backButton());
    runFor(1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::Default)
        << "the plain screen below has dark text again";
}

TEST_F(IncomeVCTest, TheTaskTabFillsItsFiguresAtOnceAndShowsTheStoredRecords) {
    logIn();
    PBMissionIncomeRecordList stored;
    auto* r = stored.add_recordarray();
    r->set_content("每日签到");
    r->set_income(0.3f);
    // One mission record is stored in the scrambled file cache, under the key the money model
    // reads, before the screen opens.
    setScrambledMessage(&stored, MMoney::userMissionIncomeRecordsCacheKey(), TVKCacheTypeFile);
    // The mission answer is held, so until release the list can only show the stored record.
    server.answer(kMissionRecordsPath, missionsReply({}).held());
    server.answer(kInviteRecordsPath, invitesReply({}));
    open(0);
    // The task total is in place straight after open, taken from the logged-in member rather than
    // from a server answer.
    EXPECT_EQ(headerFigures(), "做任务所获得收益(元) 320.25");
    EXPECT_EQ(income->header()->bottomLine()->frame().origin.x, 12);
    EXPECT_EQ(income->missonList()->elements().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kMissionRecordsPath) == 1; }));
    server.releaseAll();
    // Once released, the empty answer replaces the stored row and leaves the list empty.
    ASSERT_TRUE(runUntil([&] { return income->missonList()->elements().empty(); }));
}

}  // namespace
}  // namespace tvk
