/*
 * Tests HongBaoReciveVC, the list of receipts for one HongBao index, along with its HBReciveCell
 * rows. Pages of 50 load from the fake server: the first comes through the pull strip shortly
 * after the screen shows, and later pages come from scrolling to the bottom. A page shorter than
 * 50 turns infinite scrolling off, a pull restarts from page 0 and replaces the list, a failed
 * page can be asked for again, and an answer for a page no longer wanted is ignored. The row tests
 * check the rank badge mapping, the texts in a row, and where right-to-left nicknames are laid
 * out.
 */
#include <gtest/gtest.h>

#include "earnings/HBReciveCell.h"
#include "earnings/HongBaoReciveVC.h"
#include "tests/earnings/EarningsScreenFixture.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace earningstest;
using testsupport::envelopeWith;

// The second argument to receipt is i for indices below 4 and 0 from there on, so only the first
// rows get a badge.
testsupport::Reply receipts(int from, int count) {
    PBHongBaoReceiveInfoList list;
    for (int i = from; i < from + count; ++i) *list.add_receiveinfoarray() = receipt(i, i < 4 ? i : 0);
    return envelopeWith(1, "", list.SerializePartialAsString());
}

class HongBaoReciveVCTest : public EarningsScreenFixture {
  protected:
    // Opens the list for index 77 and advances the clock past the pull-strip start delay so the
    // first page request goes out.
    std::shared_ptr<HongBaoReciveVC> open() {
        auto records = std::make_shared<HongBaoReciveVC>(77);
        show(records);
        // The first page loads through the pull strip, a moment later.
        runFor(kStartPullToRefreshDelay);
        return records;
    }
    // Page numbers of every list request sent so far, in order.
    std::vector<int32_t> pagesAsked() {
        std::vector<int32_t> pages;
        for (auto& m : server.requestMessages<PBGetHongBaoReceiveInfosParams>(kReceiveInfoListPath))
            pages.push_back(m.page());
        return pages;
    }
    // The strip of the last load has gone back by then.
    void pull(HongBaoReciveVC& records) {
        runFor(1);
        // Puts the table at its resting top so the further 120 counts as a pull beyond it.
        records.tableView()->setContentOffset({0, -HongBaoReciveVC::kTop});
        records.tableView()->pullBeyondTop(120);
    }
    // Counts the screen's loaded elements rather than the table's rows.
    size_t rows(HongBaoReciveVC& records) { return records.elements().size(); }
};

// A full first page keeps infinite scrolling on; page 1 with 12 entries turns it off; a pull then
// loads page 0 again with 49, which is short as well.
TEST_F(HongBaoReciveVCTest, PagesOfFiftyLoadUntilAShortPageAndAPullStartsAgain) {
    server.answer(kReceiveInfoListPath, receipts(0, 50));
    auto records = open();
    EXPECT_EQ(records->title(), "查看大家手气");
    waitFor([&] { return rows(*records) == 50; });
    auto sent = server.requestMessages<PBGetHongBaoReceiveInfosParams>(kReceiveInfoListPath).front();
    EXPECT_EQ(sent.idx(), 77);
    EXPECT_EQ(sent.page(), 0);
    EXPECT_EQ(sent.size(), 50);
    EXPECT_TRUE(infiniteScrollingEnable(*records->tableView()));

    server.answer(kReceiveInfoListPath, receipts(50, 12));
    // Scrolling to the content height reaches the end and asks for the next page.
    records->tableView()->setContentOffset({0, records->tableView()->contentSize().height});
    waitFor([&] { return rows(*records) == 62; });
    EXPECT_EQ(pagesAsked(), (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(infiniteScrollingEnable(*records->tableView()));

    server.answer(kReceiveInfoListPath, receipts(100, 49));
    pull(*records);
    waitFor([&] { return rows(*records) == 49; });
    EXPECT_EQ(records->currentPage(), 0);
    // The first entry came from receipts(100, …), so the old rows were replaced, not appended to.
    EXPECT_EQ(records->elements().front()->receiver().uid(), 1100) << "replaced by the new first page";
    EXPECT_FALSE(infiniteScrollingEnable(*records->tableView())) << "49 is a short page";
}

// After page 1 fails, currentPage stays 0 and the 50 rows stay; reaching the end again asks for
// page 1 once more.
TEST_F(HongBaoReciveVCTest, AFailedLaterPageIsAskedForAgainAndAnEmptyFirstPageEmptiesTheList) {
    server.answer(kReceiveInfoListPath, receipts(0, 50));
    auto records = open();
    waitFor([&] { return rows(*records) == 50; });

    server.answer(kReceiveInfoListPath, envelopeWith(-1, "忙"));
    records->tableView()->setContentOffset({0, records->tableView()->contentSize().height});
    waitFor([&] { return pagesAsked().size() == 2 && records->currentPage() == 0; });
    runFor(1);
    EXPECT_EQ(rows(*records), 50u);

    server.answer(kReceiveInfoListPath, receipts(50, 3));
    // Moving back to the top first makes the next move to the bottom a fresh arrival at the end.
    records->tableView()->setContentOffset({0, 0});
    records->tableView()->setContentOffset({0, records->tableView()->contentSize().height});
    waitFor([&] { return rows(*records) == 53; });
    EXPECT_EQ(pagesAsked(), (std::vector<int32_t>{0, 1, 1}));

    // A successful first page with no entries leaves the list with 0 rows.
    server.answer(kReceiveInfoListPath, receipts(0, 0));
    pull(*records);
    waitFor([&] { return rows(*records) == 0; });
}

TEST_F(HongBaoReciveVCTest, AnAnswerForAPageNoLongerWantedIsDropped) {
    server.answer(kReceiveInfoListPath, receipts(0, 50));
    auto records = open();
    waitFor([&] { return rows(*records) == 50; });

    // Page 1 is slow; meanwhile a pull asks for the first page again and gets it.
    server.answer(kReceiveInfoListPath, receipts(50, 50).held());
    records->tableView()->setContentOffset({0, records->tableView()->contentSize().height});
    waitFor([&] { return server.heldCount(kReceiveInfoListPath) == 1; });
    server.answer(kReceiveInfoListPath, receipts(200, 5));
    pull(*records);
    waitFor([&] { return rows(*records) == 5; });
    server.releaseAll();
    runFor(2);
    EXPECT_EQ(rows(*records), 5u) << "page 1 of the old list is not appended to the new first page";
    EXPECT_EQ(records->currentPage(), 0);
}

// image is null when no badge image is expected; hidden is whether the rank label is hidden.
struct RankCase {
    int32_t rank;
    const char* image;
    const char* word;
    bool hidden;
};

// Ranks 1 to 3 get an image and a word; rank 4 hides the label with no image, while rank 0 leaves
// an empty label visible.
TEST_F(HongBaoReciveVCTest, ARowShowsTheReceiptAndItsRankBadge) {
    const RankCase cases[] = {
        {1, "fast", "手最快", false}, {2, "best", "手气最佳", false}, {3, "luck", "幸运星", false},
        {4, nullptr, "", true},       {0, nullptr, "", false},
    };
    // One cell is reused for every case, so each setRank must replace what the previous one set,
    // for example no image after rank 3.
    auto cellPtr = std::make_shared<HBReciveCell>();
    HBReciveCell& cell = *cellPtr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        cell.setRank(c.rank);
        EXPECT_EQ(cell.rank(), c.rank);
        auto image = cell.rankImageView()->image();
        EXPECT_EQ(image ? image->name() : "", c.image ? c.image : "");
        EXPECT_EQ(cell.rankLabel()->text(), c.word);
        EXPECT_EQ(cell.rankLabel()->isHidden(), c.hidden);
    }

    server.answer(kReceiveInfoListPath, receipts(0, 6));
    auto records = open();
    waitFor([&] { return rows(*records) == 6; });
    auto& table = *records->tableView();
    table.layoutIfNeeded();
    // Row 2 of section 0 holds the receipt built with i = 2, so its rank word is "手气最佳".
    auto row = std::dynamic_pointer_cast<HBReciveCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "晴天2");
    EXPECT_EQ(row->moneyLabel()->text(), "0.12元");
    EXPECT_EQ(row->timeLabel()->text(), "26-03-15 09:00:02");
    EXPECT_EQ(row->rankLabel()->text(), "手气最佳");
    // Every row is 90 points high.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 90);
    screenshot("earnings-receive-records");
}

// A nickname with its own direction stays at the start of its label, where every other name is.
TEST_F(HongBaoReciveVCTest, ANicknameKeepsToTheStartOfItsLabelWhateverItsDirection) {
    // The first two names carry right-to-left direction, one through a leading control character
    // and one through its script; the third has none.
    const std::string nicknames[] = {"\u202E晴天", "\u0633\u0627\u0645", "木子"};
    PBHongBaoReceiveInfoList list;
    for (int i = 0; i < int(std::size(nicknames)); ++i) {
        // Each receipt is built first, then its nickname is replaced with the one under test.
        PBHongBaoReceiveInfo& info = *list.add_receiveinfoarray() = receipt(i, 1);
        info.mutable_receiver()->set_nickname(nicknames[i]);
    }
    server.answer(kReceiveInfoListPath, envelopeWith(1, "", list.SerializePartialAsString()));
    auto records = open();
    waitFor([&] { return rows(*records) == std::size(nicknames); });
    auto& table = *records->tableView();
    table.layoutIfNeeded();
    for (int i = 0; i < int(std::size(nicknames)); ++i) {
        SCOPED_TRACE(i);
        auto row = std::dynamic_pointer_cast<HBReciveCell>(table.cellForRowAtIndexPath({0, i}));
        ASSERT_TRUE(row);
        ui::Label& name = *row->nameLabel();
        EXPECT_EQ(name.text(), nicknames[i]);
        // The layout is measured at the label's width minus its content insets, with the same
        // text, defaults and line count the label draws with.
        const gfx::Rect inner = name.bounds().inset(name.contentInsets());
        const gfx::TextLayout& drawn = name.textLayouts().layout(name.displayedText(), name.layoutDefaults(),
                                                                 inner.width(), name.numberOfLines());
        ASSERT_EQ(drawn.lineCount(), 1);
        // x 0 is the leading edge of the inner rect, so right-to-left names must not be pushed to
        // the right.
        EXPECT_EQ(drawn.lines()[0].rect.minX(), 0);
    }
    screenshot("earnings-receive-records-nicknames-with-direction-controls");
}

}  // namespace
}  // namespace tvk
