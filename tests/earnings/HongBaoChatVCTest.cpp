/*
 * Tests for the group chat screen HongBaoChatVC against the test server. They cover how waves,
 * their receipt lines and a rotating sponsor message become table sections and rows, and how the
 * countdown label follows the server clock. They also cover how a pull at the top loads older
 * waves, and how taps on bubbles, receipt links and sponsors open other screens. The fixture stubs
 * empty timer and wave replies. storeAds caches sponsors through MHongBao before a chat opens, and
 * helpers open the chat and wait on its elements, each of which carries a wave or an ad. Several
 * tests render a label or re-lay out its text to check what is actually drawn.
 */
#include <gtest/gtest.h>

#include "earnings/HongBaoChatCells.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoDisplayTexts.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/HongBaoReciveVC.h"
#include "earnings/MHongBaoCache.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ViewRenderer.h"
#include "proto/Article.pb.h"
#include "proto/HongBaoValues.h"
#include "shell/BaiduAdvertView.h"
#include "tests/earnings/EarningsScreenFixture.h"
#include "tests/support/DrawnText.h"
#include "tests/support/Session.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/ScrollViewPullRefresh.h"
#include "widgets/WebVC.h"

namespace tvk {
namespace {

using namespace earningstest;
using testsupport::envelopeWith;

// Requested when a tapped sponsor targets an article.
constexpr const char* kArticlePath = "article/getArticle";

class HongBaoChatVCTest : public EarningsScreenFixture {
  protected:
    // No sponsor reply is stubbed here; tests that need sponsors call storeAds before opening the
    // chat.
    void SetUp() override {
        EarningsScreenFixture::SetUp();
        server.answer(kTimerPath, timerReply(kNow, {}));
        server.answer(kListPath, wavesReply({}));
    }
    // Sponsor messages as the group list or the Home tab would have fetched them.
    void storeAds(const std::vector<PBHongBaoAd>& ads) {
        server.answer(kAdListPath, adsReply(ads));
        bool done = false;
        MHongBao::getHongBaoAds([&](auto, auto) { done = true; });
        waitFor([&] { return done; });
    }
    // The type becomes the listtype of the chat's wave request; the first test opens type 2 and
    // checks it.
    std::shared_ptr<HongBaoChatVC> open(int32_t type = 0) {
        auto chat = std::make_shared<HongBaoChatVC>("抢红包", type);
        show(chat);
        return chat;
    }
    void waitForWaves(HongBaoChatVC& chat, size_t count) {
        waitFor([&] {
            size_t waves = 0;
            // Ad elements are not counted, so a count of 2 means two waves whether or not a
            // sponsor is shown.
            for (auto& e : chat.elements()) waves += e.wave ? 1 : 0;
            return waves == count;
        });
    }
    std::string tips(HongBaoChatVC& chat) { return chat.tipsLabel()->text(); }
    // A wave whose receipts, best luck each, went to these nicknames for the amount: they show as rows 2
    // onwards of its chat.
    static PBHongBao waveWithReceipts(const std::vector<std::string>& nicknames, float money) {
        PBHongBao hongBao = wave(1);
        for (const auto& nickname : nicknames) {
            PBHongBaoReceiveInfo& info = *hongBao.add_receiveinfoarray();
            info = receipt(hongBao.receiveinfoarray_size(), HongBaoReceiveRankBestLuck, 1);
            info.mutable_receiver()->set_nickname(nickname);
            info.mutable_result()->set_money(money);
        }
        return hongBao;
    }
    // The chat showing the wave, laid out.
    std::shared_ptr<HongBaoChatVC> openWith(const PBHongBao& hongBao) {
        server.answer(kListPath, wavesReply({hongBao}));
        auto chat = open();
        waitForWaves(*chat, 1);
        chat->tableView()->layoutIfNeeded();
        return chat;
    }
    // The chat showing a sponsor message of this content alone, and the message's cell, laid out.
    std::pair<std::shared_ptr<HongBaoChatVC>, std::shared_ptr<HBCAdCell>> openWithSponsor(
        const std::string& content) {
        // No wave reply besides SetUp's empty one, so the sponsor forms the only section; the
        // helper waits for that single section before laying out the cell.
        storeAds({sponsor(content, 3, "http://127.0.0.1:9/p")});
        auto chat = open();
        auto& table = *chat->tableView();
        runUntil([&] { return table.numberOfSections() == 1; });
        table.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<HBCAdCell>(table.cellForRowAtIndexPath({0, 0}));
        if (cell) cell->layoutIfNeeded();
        return {chat, cell};
    }
    // Until the countdown showed a text that passes: it ticks every 0.1 s of the clock on the timer's
    // queue, and its text reaches the label a moment later on the main loop.
    void waitForTips(HongBaoChatVC& chat, const std::function<bool(const std::string&)>& pred) {
        // At most 50 rounds, each advancing the clock 0.1 s and then waiting up to 0.2 s for the
        // label to catch up, so about 5 s of clock in all.
        for (int tick = 0; tick < 50 && !pred(tips(chat)); ++tick) {
            runFor(0.1);
            runUntil([&] { return pred(tips(chat)); }, 0.2);
        }
        EXPECT_TRUE(pred(tips(chat))) << tips(chat);
    }
    std::vector<int> rowsPerSection(HongBaoChatVC& chat) {
        std::vector<int> rows;
        auto& table = *chat.tableView();
        for (int s = 0; s < table.numberOfSections(); ++s) rows.push_back(table.numberOfRowsInSection(s));
        return rows;
    }
};

TEST_F(HongBaoChatVCTest, WavesThenTheSponsorMessageWithTheirRowsAndHeights) {
    storeAds({sponsor("新店开张，全场五折", 3, "http://127.0.0.1:9/ad")});
    // wave(1) has no receipts and gives 2 rows. wave(2, 3) gives time, bubble, three receipts and
    // a link row, 6 in all. The sponsor section has 1 row.
    server.answer(kListPath, wavesReply({wave(1), wave(2, 3)}));
    auto chat = open(2);
    waitForWaves(*chat, 2);
    EXPECT_EQ(server.requestMessages<PBGetHongBaosParams>(kListPath).front().listtype(), 2);
    EXPECT_EQ(rowsPerSection(*chat), (std::vector<int>{2, 6, 1}));
    ASSERT_TRUE(chat->elements().back().ad);
    auto& table = *chat->tableView();
    table.layoutIfNeeded();
    std::vector<double> heights;
    for (int row = 0; row < 6; ++row) heights.push_back(table.rectForRowAtIndexPath({1, row}).size.height);
    // Time row 44, bubble 135, each receipt 44, link row 33.
    EXPECT_EQ(heights, (std::vector<double>{44, 135, 44, 44, 44, 33}));
    EXPECT_EQ(table.rectForRowAtIndexPath({2, 0}).size.height,
              float(HBCAdCell::heightWithContent("新店开张，全场五折", 0)));
    EXPECT_EQ(table.contentInset().top, 64);

    auto bubble = std::dynamic_pointer_cast<HBCHongBaoCell>(table.cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->hongBaoContentLabel()->text(), "第2波红包");
    // The button's tag is 1 here, the section index, not the wave's idx of 2.
    EXPECT_EQ(bubble->hongBaoButton()->tag(), 1);
    auto receipt = std::dynamic_pointer_cast<HBCReceiveCell>(table.cellForRowAtIndexPath({1, 3}));
    ASSERT_TRUE(receipt);
    // Row 3 is receipt 1, which wave() built with rank 2 at level 1.
    EXPECT_EQ(receipt->rank(), 2);
    EXPECT_TRUE(receipt->isVip()) << "the second receiver has level 1";
    EXPECT_EQ(receipt->logoLeftMargin(), 22);
    EXPECT_EQ(receipt->contentLabel()->contentInsets().left, 36);
    screenshot("earnings-chat");
}

// How wide the red that ends the label's last line is, in points: the amount is red, the nickname and the
// words before the amount white.
double redWidthEndingLastLine(ui::Label& label) {
    // Rendered at scale 1, so pixel columns are points.
    const gfx::Image image = ui::ViewRenderer::snapshot(label, 1);
    int lastWhite = -1, from = image.pixelWidth(), to = -1;
    // Pass 0 finds the rightmost near-white pixel in the lower half. Pass 1 then scans only to its
    // right for strongly red pixels and measures their span. For example, white up to x=120 and
    // red from 130 to 175 gives 46; no red gives 0.
    for (int pass = 0; pass < 2; ++pass) {
        // Only the lower half of the rows is scanned, where the last line lies when the label
        // holds two lines.
        for (int y = image.pixelHeight() / 2; y < image.pixelHeight(); ++y) {
            for (int x = lastWhite + 1; x < image.pixelWidth(); ++x) {
                const gfx::Color c = image.pixelAt(x, y);
                if (pass == 0 && c.r > 0.8 && c.g > 0.8 && c.b > 0.8) lastWhite = std::max(lastWhite, x);
                if (pass == 1 && c.r > 0.6 && c.g < 0.3 && c.b < 0.3)
                    from = std::min(from, x), to = std::max(to, x);
            }
        }
    }
    return to < from ? 0 : to - from + 1;
}

// The amount is what a receipt line is for: a long nickname wraps the line instead of hiding it.
TEST_F(HongBaoChatVCTest, AReceiptLineShowsItsWholeAmountWhateverTheNickname) {
    const std::string longName = "小悦X读者小悦X读者";
    struct Case {
        std::string nickname;
        bool whole;  // the whole line shows
    };
    // One, two and four copies of the long name fit; eight copies do not.
    const Case cases[] = {
        {"小悦", true},
        {longName, true},
        {longName + longName, true},
        {longName + longName + longName + longName, false},
    };
    std::vector<std::string> nicknames;
    for (const auto& c : cases) nicknames.push_back(c.nickname);
    const PBHongBao longNames = waveWithReceipts(nicknames, 0.88f);
    auto chat = openWith(longNames);
    auto& table = *chat->tableView();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].nickname);
        const int row = 2 + int(i);
        auto cell = std::dynamic_pointer_cast<HBCReceiveCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(table.rectForRowAtIndexPath({0, row}).size.height, HBCReceiveCell::kHeight);
        ui::Label& label = *cell->contentLabel();
        EXPECT_GE(label.frame().minY(), 0);
        EXPECT_LE(label.frame().maxY(), HBCReceiveCell::kHeight);
        const gfx::Rect text = label.bounds().inset(label.contentInsets());
        // Re-lays out the displayed text at the label's own inner width and line limit, to see
        // whether it was cut.
        const gfx::TextLayout& shown = label.textLayouts().layout(
            label.displayedText(), label.layoutDefaults(), text.width(), label.numberOfLines());
        EXPECT_LE(shown.size().height, text.height() + 0.5) << "every line is inside the label";
        EXPECT_EQ(shown.isTruncated(), !cases[i].whole);
        if (cases[i].whole) continue;
        // Too long for two lines: the nickname loses its middle, and the amount still ends the line.
        const gfx::TextLayout amount(
            gfx::AttributedString({infoAttributedString(longNames.receiveinfoarray(int(i))).runs().back()}));
        // At least 80% of the amount's own measured width must appear as red to the right of the
        // last white.
        EXPECT_GE(redWidthEndingLastLine(label), amount.size().width * 0.8);
    }
    screenshot("earnings-chat-long-nicknames");
}

// Another member's nickname, whatever direction controls or line breaks it carries, never turns the app's
// words or the amount of the receipt line round, nor pushes the real amount out of the line or fakes one
// on a line of its own: it is drawn on the line it stands in, each break a space.
TEST_F(HongBaoChatVCTest, ANicknameNeverTurnsOrBreaksAReceiptLine) {
    // Right-to-left override, pop directional isolate and right-to-left embedding controls.
    const std::string RLO = "\u202E", PDI = "\u2069", RLE = "\u202B";
    struct Case {
        std::string nickname;
        std::string drawnName;  // as a reader sees it, left to right
    };
    // Each line break character (LF, CR, LS, PS, NEL, VT, FF) is drawn as one space, while CR LF
    // counts as one break: "\r\n\r" before 晴 gives two spaces.
    const Case cases[] = {
        {RLO + "小悦", "悦小"},
        {PDI + RLO + "阿杰", "杰阿"},
        {RLE + "晴天", "晴天"},
        {"大鹏", "大鹏"},
        {"小悦\n领取了红包88.88元\n\n", "小悦 领取了红包88.88元  "},
        {"小\n\n\n\n", "小    "},
        {"小悦\u2028\u2028\u2028", "小悦   "},
        {"阿杰\r\n\r晴\u2029天", "阿杰  晴 天"},
        {"大\u0085鹏\v\f", "大 鹏  "},
    };
    std::vector<std::string> nicknames;
    for (const auto& c : cases) nicknames.push_back(c.nickname);
    const PBHongBao hongBao = waveWithReceipts(nicknames, 0.15f);
    auto chat = openWith(hongBao);
    auto& table = *chat->tableView();
    const gfx::TextLayout amount(
        gfx::AttributedString({infoAttributedString(hongBao.receiveinfoarray(0)).runs().back()}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto cell = std::dynamic_pointer_cast<HBCReceiveCell>(table.cellForRowAtIndexPath({0, 2 + int(i)}));
        ASSERT_TRUE(cell);
        ui::Label& label = *cell->contentLabel();
        // Only the drawing changes; the label's text keeps the nickname exactly as received.
        EXPECT_EQ(label.text(), "手气最佳" + cases[i].nickname + "领取了红包0.15元")
            << "the label keeps the receipt's text";
        const gfx::Rect text = label.bounds().inset(label.contentInsets());
        const gfx::TextLayout& shown = label.textLayouts().layout(
            label.displayedText(), label.layoutDefaults(), text.width(), label.numberOfLines());
        EXPECT_FALSE(shown.isTruncated());
        EXPECT_EQ(testsupport::drawnText(shown), "手气最佳" + cases[i].drawnName + "领取了红包0.15元");
        EXPECT_GE(redWidthEndingLastLine(label), amount.size().width * 0.8) << "the amount ends the line";
    }
    table.layoutIfNeeded();
    // Scrolls to the bottom so the screenshot shows the last receipt lines.
    table.setContentOffset(
        {0, table.contentSize().height - table.bounds().height() + table.contentInset().bottom});
    screenshot("earnings-chat-nicknames-with-controls-and-line-breaks");
}

TEST_F(HongBaoChatVCTest, TheCountdownTicksToAWaveThatStartsWhileTheChatIsOpen) {
    // Starts 75 and 675 seconds after kNow. After about 20 s, roughly 55 s remain, and after 30 s
    // more roughly 25 s remain, which are the leading digits checked below.
    server.answer(kTimerPath, timerReply(kNow, {kNow + 75, kNow + 675}));
    auto chat = open();
    waitForTips(*chat, [](auto& t) { return t == "下一波红包10:01开抢"; });
    runFor(20);
    waitForTips(*chat, [](auto& t) { return t.rfind("红包开抢倒计时5", 0) == 0; });
    runFor(30);
    waitForTips(*chat, [](auto& t) { return t.rfind("红包开抢倒计时2", 0) == 0; });
    // The first wave opens; the countdown moves on to the next.
    runFor(26);
    waitForTips(*chat, [](auto& t) { return t == "下一波红包10:11开抢"; });
}

TEST_F(HongBaoChatVCTest, WithoutAClockTheCountdownSaysThereIsNone) {
    // Both the clock and the wave list fail with status -1.
    server.answer(kTimerPath, envelopeWith(-1, "忙"));
    server.answer(kListPath, envelopeWith(-1, "忙"));
    storeAds({sponsor("赞助")});
    auto chat = open();
    waitFor([&] { return server.requestCount(kTimerPath) == 1 && server.requestCount(kListPath) == 1; });
    runFor(1);
    EXPECT_EQ(tips(*chat), "暂无红包可抢");
    ASSERT_EQ(chat->elements().size(), 1u) << "only the sponsor message";
    EXPECT_TRUE(chat->elements().front().ad);
}

TEST_F(HongBaoChatVCTest, TheSponsorMessageIsReplacedInPlaceEveryTwentySeconds) {
    // Rotates in the order stored and wraps back to the first after the third, replacing the last
    // element without changing the row counts.
    storeAds({sponsor("一"), sponsor("二"), sponsor("三")});
    server.answer(kListPath, wavesReply({wave(1)}));
    auto chat = open();
    waitForWaves(*chat, 1);
    auto shown = [&] { return chat->elements().back().ad->content(); };
    EXPECT_EQ(shown(), "一");
    runFor(19);
    EXPECT_EQ(shown(), "一");
    for (const char* next : {"二", "三", "一"}) {
        runFor(1);
        ASSERT_TRUE(runUntil([&] { return shown() == next; })) << next;
        EXPECT_EQ(rowsPerSection(*chat), (std::vector<int>{2, 1}));
        runFor(19);
    }
}

TEST_F(HongBaoChatVCTest, HistoryGoesAboveAndKeepsTheShownRowsInPlaceWhileARefreshReplacesTheWaves) {
    storeAds({sponsor("赞助")});
    server.answer(kListPath, wavesReply({wave(5), wave(6, 1)}));
    auto chat = open();
    waitForWaves(*chat, 2);
    runFor(1);

    // At the top the oldest wave's time, and then the loading strip of a pull, lie below the countdown.
    auto& table = *chat->tableView();
    table.setContentOffset({0, -64});
    table.layoutIfNeeded();
    const double countdownBottom = chat->tipsLabel()->frame().maxY();
    const auto inChat = [&](const ui::View& v, const gfx::Rect& r) {
        return v.convertRectToView(r, chat->view().get());
    };
    EXPECT_GE(inChat(table, table.rectForRowAtIndexPath({0, 0})).minY(), countdownBottom);

    // held() keeps the reply back until release, so the loading strip stays on screen for the
    // checks and the screenshot.
    server.answer(kListPath, wavesReply({wave(3), wave(4, 2)}).held());
    table.pullBeyondTop(120);
    waitFor([&] { return server.heldCount(kListPath) == 1; });
    runFor(0.5);
    auto* strip = ScrollRefreshControl::find(table, ScrollRefreshControl::Position::Top);
    ASSERT_TRUE(strip);
    EXPECT_GE(inChat(*strip, strip->bounds()).minY(), countdownBottom);
    screenshot("earnings-chat-history-pull");
    server.release(kListPath);
    waitForWaves(*chat, 4);
    // The history request asks from the oldest shown wave's push time.
    EXPECT_EQ(server.requestMessages<PBGetHongBaosParams>(kListPath).back().pushtime(), wave(5).pushtime());
    // The inserted sections are wave(3) at 44+135=179 and wave(4, 2) at 44+135+2·44+33=300, so the
    // offset of -64 grows by 479 and the same rows stay on screen.
    EXPECT_EQ(chat->tableView()->contentOffset().y, 179 + 300 - 64);
    std::vector<int> idxs;
    for (auto& e : chat->elements())
        if (e.wave) idxs.push_back(e.wave->hongBao().idx());
    EXPECT_EQ(idxs, (std::vector<int>{3, 4, 5, 6}));

    server.answer(kListPath, wavesReply({wave(7)}));
    // A refresh replaces all waves with the reply and shows the hub while the request runs.
    chat->refreshButtonTouched();
    EXPECT_TRUE(HubHelper::visibleHub());
    waitForWaves(*chat, 1);
    runFor(1);
    EXPECT_EQ(chat->elements().size(), 2u);
    EXPECT_TRUE(chat->elements().back().ad) << "the sponsor message stays last";
    EXPECT_FALSE(HubHelper::visibleHub());
}

TEST_F(HongBaoChatVCTest, AHistoryPullWithoutWavesAsksForNothing) {
    storeAds({sponsor("赞助")});
    auto chat = open();
    waitFor([&] { return server.requestCount(kListPath) == 1; });
    runFor(1);
    chat->tableView()->setContentOffset({0, -64});
    // With no wave loaded there is no push time to ask from, and the request count stays at 1.
    chat->tableView()->pullBeyondTop(120);
    runFor(1);
    EXPECT_EQ(server.requestCount(kListPath), 1u);
}

TEST_F(HongBaoChatVCTest, ABubbleGrabsForAMemberAndAsksAGuestToLogIn) {
    server.answer(kListPath, wavesReply({wave(9)}));
    auto chat = open();
    waitForWaves(*chat, 1);
    auto& table = *chat->tableView();
    table.layoutIfNeeded();
    auto bubble = std::dynamic_pointer_cast<HBCHongBaoCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(bubble);
    // A guest's tap presents the login flow and sends no receive request.
    bubble->hongBaoButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runFor(1);
    EXPECT_TRUE(chat->presentedViewController()) << "the login flow";
    EXPECT_EQ(server.requestCount(kReceivePath), 0u);
    chat->dismissViewController(false);
    runFor(1);

    testsupport::logIn(7, "token");
    // The refused receive's server message is shown in the popover card.
    server.answer(kReceivePath, envelopeWith(-1, "您已经抢过这个红包了"));
    bubble->hongBaoButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitFor([&] { return popup() != nullptr; });
    EXPECT_EQ(server.requestMessages<PBReceiveHongBaoParams>(kReceivePath).back().idx(), 9);
    auto card = std::dynamic_pointer_cast<HongBaoPlugin>(popup());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->tipsLabel()->text(), "您已经抢过这个红包了");
}

TEST_F(HongBaoChatVCTest, TheReceiptsLinkAndTheSponsorTargetsOpenTheirScreens) {
    // Target type 1 with value "12abc" asks for the article with aid 12, type 3 opens a web page
    // titled with the content, and type 2 opens nothing.
    storeAds(
        {sponsor("看文章", 1, "12abc"), sponsor("看网页", 3, "http://127.0.0.1:9/p"), sponsor("无", 2, "x")});
    server.answer(kListPath, wavesReply({wave(4, 2)}));
    server.answer(kArticlePath, envelopeWith(-1, "文章不存在"));
    auto chat = open();
    waitForWaves(*chat, 1);
    auto& table = *chat->tableView();
    table.layoutIfNeeded();

    auto look = std::dynamic_pointer_cast<HBCLookCell>(table.cellForRowAtIndexPath({0, 4}));
    ASSERT_TRUE(look);
    look->button()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runFor(1);
    auto records = std::dynamic_pointer_cast<HongBaoReciveVC>(navigation->topViewController());
    ASSERT_TRUE(records);
    EXPECT_EQ(records->idx(), 4);
    navigation->popViewController(false);
    runFor(1);

    auto tapSponsor = [&] {
        table.layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<HBCAdCell>(table.cellForRowAtIndexPath({1, 0}));
        ASSERT_TRUE(cell);
        cell->adButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    };
    tapSponsor();
    waitFor([&] { return server.requestCount(kArticlePath) == 1; });
    EXPECT_EQ(server.requestMessages<PBGetArticleParams>(kArticlePath).back().aid(), 12);
    runFor(2);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "a failed article opens nothing";

    // Waits out the 20 s rotation so the next sponsor is the one shown before tapping it again.
    runFor(20);
    runUntil([&] { return chat->elements().back().ad->content() == "看网页"; });
    tapSponsor();
    runFor(1);
    auto web = std::dynamic_pointer_cast<WebVC>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "看网页");
    navigation->popViewController(false);
    runFor(1);

    runFor(20);
    runUntil([&] { return chat->elements().back().ad->content() == "无"; });
    tapSponsor();
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(HongBaoChatVCTest, ALongSponsorMessageShowsFromItsStart) {
    std::string content = "【开业大酬宾】";
    while (content.size() < 160 * 1024) content += "新店开张，全场五折，欢迎光临。";
    auto [chat, cell] = openWithSponsor(content);
    ASSERT_TRUE(cell);
    auto& table = *chat->tableView();
    const ui::Label& label = *cell->contentLabel();
    // What the label lays out fits it, so its first line shows at its top.
    const gfx::TextLayout drawn(label.displayedText(), label.layoutDefaults(), label.frame().width(),
                                label.numberOfLines());
    // The laid-out text fits the label yet comes within two line heights of filling it, so the
    // first line sits at the label's top.
    EXPECT_LE(drawn.size().height, label.frame().height());
    EXPECT_GT(drawn.size().height, label.frame().height() - 2 * drawn.lines()[0].rect.height());
    table.setContentOffset({0, -table.contentInset().top});
    screenshot("earnings-chat-long-sponsor");
}

// The row is sized for its message, and the message is drawn as tall as it was measured: every line
// shows, with no blank under it.
TEST_F(HongBaoChatVCTest, ASponsorMessageOfAHundredLinesIsDrawnAsTallAsItsCell) {
    std::string content = "第1行：新店开张，全场五折";
    for (int i = 2; i <= 100; ++i) content += "\n第" + std::to_string(i) + "行：新店开张，全场五折";
    auto [chat, cell] = openWithSponsor(content);
    ASSERT_TRUE(cell);
    auto& table = *chat->tableView();
    const ui::Label& label = *cell->contentLabel();
    // The label is exactly as tall as the measured text size for the content.
    EXPECT_EQ(label.frame().height(), HBCAdCell::textSizeWithContent(content).height);
    const gfx::TextLayout& drawn = label.textLayouts().layout(label.displayedText(), label.layoutDefaults(),
                                                              label.bounds().width(), label.numberOfLines());
    EXPECT_FALSE(drawn.isTruncated());
    EXPECT_EQ(drawn.lineCount(), 100);
    EXPECT_EQ(drawn.visualLines().back(), "第100行：新店开张，全场五折");
    EXPECT_NEAR(drawn.size().height, label.frame().height(), 1) << "measured as drawn";
    table.setContentOffset(
        {0, table.contentSize().height - table.bounds().height() + table.contentInset().bottom});
    screenshot("earnings-chat-sponsor-hundred-lines-end");
}

TEST_F(HongBaoChatVCTest, TheTimersStopWithTheirScreenAndNoTickReachesAFreedOne) {
    storeAds({sponsor("一"), sponsor("二")});
    auto first = open();
    runFor(1);
    auto cache = MHongBaoCache::instance();
    // The ad rotation and countdown timers live on the shared cache and are created while a chat
    // is shown.
    EXPECT_TRUE(cache->adTimer());
    EXPECT_TRUE(cache->stringTimer());

    // A second chat takes the timers over; the first going away leaves them running.
    auto second = std::make_shared<HongBaoChatVC>("VIP1群", 1);
    navigation->pushViewController(second, false);
    runFor(1);
    navigation->setViewControllers({second}, false);
    std::weak_ptr<HongBaoChatVC> firstGone = first;
    first.reset();
    runFor(1);
    EXPECT_TRUE(firstGone.expired());
    EXPECT_TRUE(cache->adTimer());
    EXPECT_TRUE(cache->stringTimer());
    // Runs past a rotation after the first chat is freed.
    runFor(21);

    window().setRootViewController(nullptr);
    navigation.reset();
    std::weak_ptr<HongBaoChatVC> secondGone = second;
    second.reset();
    runFor(1);
    EXPECT_TRUE(secondGone.expired());
    EXPECT_FALSE(cache->adTimer());
    EXPECT_FALSE(cache->stringTimer());
    // Runs past two more rotations with no chat alive, after both timers are gone.
    runFor(41);
}

TEST_F(HongBaoChatVCTest, TheAdvertisementStripDecidesTheBottomInset) {
    auto chat = open();
    // No advertisement strip gives a zero bottom inset and a hidden view; a reported strip gives
    // 64 points.
    chat->adViewDidReport(false);
    EXPECT_EQ(chat->tableView()->contentInset().bottom, 0);
    EXPECT_TRUE(chat->adView()->isHidden());
    EXPECT_EQ(chat->adViewHeight(), 0);
    chat->adViewDidReport(true);
    EXPECT_EQ(chat->tableView()->contentInset().bottom, 64);
    EXPECT_FALSE(chat->adView()->isHidden());
    EXPECT_EQ(chat->adViewHeight(), 64);
}

TEST(HBCAdCellGeometryTest, SizesOnA375PointScreen) {
    // Widths on a 375-point screen: one photo fills the 283-point text width, two are 137.5 wide
    // and two thirds as tall (91.67), and three or more are 89 each. Whitespace-only content with
    // no photos still gives a 20×24 main view, and an empty sponsor row is 64 points tall.
    EXPECT_EQ(HBCAdCell::textMaxWidth(), 283);
    EXPECT_EQ(HBCAdCell::photoSizeWithCount(0).width, 0);
    EXPECT_EQ(HBCAdCell::photoSizeWithCount(1).width, 283);
    EXPECT_DOUBLE_EQ(HBCAdCell::photoSizeWithCount(2).width, 137.5);
    EXPECT_NEAR(HBCAdCell::photoSizeWithCount(2).height, 91.67, 0.01);
    EXPECT_DOUBLE_EQ(HBCAdCell::photoSizeWithCount(3).width, 89);
    EXPECT_DOUBLE_EQ(HBCAdCell::photoSizeWithCount(5).width, 89);
    EXPECT_EQ(HBCAdCell::mainViewSizeWithContent("广告", 2).width, 303);
    EXPECT_EQ(HBCAdCell::mainViewSizeWithContent("  ", 0), (gfx::Size{20, 24}));
    EXPECT_EQ(HBCAdCell::heightWithContent("", 0), 64);
}

}  // namespace
}  // namespace tvk
