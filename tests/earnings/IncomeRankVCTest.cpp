/*
 * Tests IncomeRankVC, the income ranking screen. It first shows the ranking stored through MMoney,
 * then replaces it with the server's once the held reply is released, loading avatars from the
 * fake server and falling back to a placeholder when a member has no address. Pulling down
 * reloads; a server error puts its message in the overlay, or a generic one when the message is
 * empty, and the rows already shown stay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "earnings/IncomeRankCell.h"
#include "earnings/IncomeRankVC.h"
#include "earnings/MMoney.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/earnings/IncomeScreenFixture.h"

namespace tvk {
namespace {

using namespace incometest;
using testsupport::envelopeWith;
using testsupport::Reply;

// Member i gets income 5000 - 300i and invite count 20 - i, for example 4100 and 17 for i = 3;
// member 1 always has an empty avatar address.
base::Bytes rankingBytes(const std::vector<std::string>& nicknames, const std::string& avatar) {
    PBUserIncomeRankList list;
    int i = 0;
    for (const auto& nickname : nicknames) {
        auto* rank = list.add_rankarray();
        rank->set_nickname(nickname);
        rank->set_avatarurl(i == 1 ? std::string() : avatar);
        rank->set_income(static_cast<float>(5000 - 300 * i));
        rank->set_inviteamount(20 - i);
        ++i;
    }
    return list.SerializePartialAsString();
}

class IncomeRankVCTest : public IncomeScreenFixture {
  protected:
    // Joins the rank, name, money and invite labels of each visible row; rows of any other cell
    // type are skipped.
    std::vector<std::string> shownRows() {
        auto& table = *rank->tableView();
        table.layoutIfNeeded();
        std::vector<std::string> rows;
        for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<IncomeRankCell>(table.cellForRowAtIndexPath({0, r}));
            if (!cell) continue;
            rows.push_back(cell->rankNumberLabel()->text() + " " + cell->userNameLabel()->text() + " " +
                           cell->moneyLabel()->text() + " " + cell->inviteNumberLabel()->text());
        }
        return rows;
    }
    // Set by each test before it calls shownRows.
    std::shared_ptr<IncomeRankVC> rank;
};

TEST_F(IncomeRankVCTest, TheStoredRankingFirstThenTheServersAndAnErrorSaysSoKeepingTheRows) {
    const std::string avatar = server.url("avatar/1.png");
    // The avatar address serves a real PNG so the image view can decode it.
    server.answer("avatar/1.png", Reply::raw(*gfx::encodePNG(gfx::Image::withColor(gfx::Color::blue()))));
    // Stored before the screen is created, so its first display can come from the stored ranking.
    MMoney::cacheIncomeRankWithData(rankingBytes({"阿杰", "小悦"}, avatar));
    // Held so the stored rows can be checked before the server's reply replaces them.
    server.answer(kIncomeRanksPath,
                  envelopeWith(1, "", rankingBytes({"小悦", "阿杰", "大伟", "晓红"}, avatar)).held());
    rank = std::make_shared<IncomeRankVC>();
    show(rank);
    EXPECT_EQ(rank->title(), "收入榜");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(shownRows(),
              (std::vector<std::string>{"NO.1 阿杰 5000 本月收徒20名", "NO.2 小悦 4700 本月收徒19名"}));

    ASSERT_TRUE(runUntil([&] { return server.heldCount(kIncomeRanksPath) == 1; }));
    server.releaseAll();
    // The server's list has 4 members, so the count changes only once the replacement has
    // happened.
    ASSERT_TRUE(runUntil([&] { return rank->elements().size() == 4; }));
    EXPECT_EQ(shownRows().back(), "NO.4 晓红 4100 本月收徒17名");
    auto cellAt = [&](int r) {
        return std::dynamic_pointer_cast<IncomeRankCell>(rank->tableView()->cellForRowAtIndexPath({0, r}));
    };
    // The avatar travels from the server: wait for it rather than for a span of time.
    EXPECT_TRUE(runUntil([&] {
        auto first = cellAt(0);
        return first && first->userImage()->image() &&
               first->userImage()->image()->name() != "pic_placeholder";
    })) << "the first member's avatar arrives";
    auto second = cellAt(1);
    ASSERT_TRUE(second);
    // Member 1 was built with an empty avatar address.
    EXPECT_EQ(second->userImage()->image()->name(), "pic_placeholder") << "no avatar address";
    screenshot("earnings-income-ranking");

    // A server error: its message in the error overlay, the rows stay; one without words still says
    // something.
    struct Case {
        Reply reply;
        const char* shown;
    };
    for (const Case& c : {Case{envelopeWith(-1, "排行榜暂不可用"), "排行榜暂不可用"},
                          Case{envelopeWith(-1, ""), "网络异常，请稍后再试"}}) {
        // Cleared so the wait below sees only this case's message.
        clearHub();
        server.answer(kIncomeRanksPath, c.reply);
        // A pull past the top starts a reload, which gets the scripted error.
        rank->tableView()->pullBeyondTop(120);
        ASSERT_TRUE(runUntil([&] { return !hubText().empty(); }));
        EXPECT_EQ(hubText(), c.shown);
        // The four rows from the earlier load remain after the error.
        EXPECT_EQ(rank->elements().size(), 4u);
    }
}

}  // namespace
}  // namespace tvk
