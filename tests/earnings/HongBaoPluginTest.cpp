/*
 * Drives HongBaoPlugin against the fixture's fake server to check what a user sees after grabbing
 * a HongBao or checking in. Each action first shows a spinner overlay, then either a card popup
 * with the amount or a tip, or an overlay message when no card is shown. The outcome tables pair a
 * scripted server reply with the expected card state, and further tests cover dismissal, scaling
 * with screen width and logging out while an answer is still held. Each case answers the path
 * before triggering the action, so the request it sends meets that reply.
 */
#include <gtest/gtest.h>

#include "core/net/TVKConnection.h"
#include "earnings/HongBaoPlugin.h"
#include "proto/Income.pb.h"
#include "tests/earnings/EarningsScreenFixture.h"
#include "tests/support/Session.h"

namespace tvk {
namespace {

using namespace earningstest;
using testsupport::envelopeWith;
using testsupport::Reply;

// A confirmed reply (code 1) carrying a serialized grab result at rank 2, received at the
// fixture's kNow.
testsupport::Reply grabbed(float money) {
    PBReceiveHongBaoResult result;
    result.set_money(money);
    result.set_receivetime(kNow);
    result.set_receiverank(2);
    return envelopeWith(1, "", result.SerializePartialAsString());
}

// A confirmed check-in reply whose income becomes the amount on the card.
testsupport::Reply checkedIn(float income) {
    PBUserCheckInResponse answer;
    answer.set_income(income);
    answer.set_balance(12);
    return envelopeWith(1, "", answer.SerializePartialAsString());
}

// An answer the server confirmed whose data cannot be read.
const Reply kUnreadable = envelopeWith(1, "", std::string("\xff\xff\xff\xff", 4));

// Every test runs logged in as user 7; card() returns null when there is no popup or the popup is
// not a HongBaoPlugin.
class HongBaoPluginTest : public EarningsScreenFixture {
  protected:
    void SetUp() override {
        EarningsScreenFixture::SetUp();
        testsupport::logIn(7, "token");
    }
    HongBaoPlugin* card() { return dynamic_cast<HongBaoPlugin*>(popup().get()); }
};

// card says whether a popup appears at all; amountShown chooses between the money labels and the
// tips label inside it.
struct OutcomeCase {
    const char* what;
    Reply reply;
    bool card;
    bool amountShown;
    const char* amountOrTip;  // the amount when shown, else the tip; the overlay's text without a card
};

// Codes -2 and -1 keep the card but show the server's words; code -3, a dropped connection and an
// unreadable body give no card, only an overlay.
TEST_F(HongBaoPluginTest, AGrabShowsTheAmountOrTheServersTipOrAnOverlayWithTheReason) {
    const OutcomeCase cases[] = {
        {"won", grabbed(1.5f), true, true, "1.50"},
        {"all gone", envelopeWith(-2, "红包已经被抢完了"), true, false, "红包已经被抢完了"},
        {"already grabbed", envelopeWith(-1, "您已经抢过这个红包了"), true, false, "您已经抢过这个红包了"},
        {"not yet open", envelopeWith(-3, "红包还没开抢"), false, false, "红包还没开抢"},
        {"connection lost", Reply::dropped(), false, false, "网络连接已中断，请稍后再试"},
        {"unreadable answer", kUnreadable, false, false, "服务器异常，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kReceivePath, c.reply);
        HongBaoPlugin::qiangHongBaoViewWithIdx(42);
        // The spinner is already up before any answer arrives.
        ASSERT_TRUE(HubHelper::visibleHub());
        EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Spinner);
        // The wait ends on either outcome: a popup, or the overlay switching from spinner to a
        // message.
        waitFor([&] {
            return popup() ||
                   (HubHelper::visibleHub() && HubHelper::visibleHub()->style() != HubStyle::Spinner);
        });
        // The last request sent for the grab carries the index passed in.
        EXPECT_EQ(server.requestMessages<PBReceiveHongBaoParams>(kReceivePath).back().idx(), 42);
        if (!c.card) {
            EXPECT_FALSE(popup());
            EXPECT_EQ(hubText(), c.amountOrTip);
            runFor(6);
            continue;
        }
        runFor(1);
        ASSERT_TRUE(card());
        EXPECT_EQ(HubHelper::visibleHub(), nullptr) << "the spinner goes";
        EXPECT_EQ(card()->moneyLabel()->isHidden(), !c.amountShown);
        EXPECT_EQ(card()->conLabel()->isHidden(), !c.amountShown);
        EXPECT_EQ(card()->yuanLabel()->isHidden(), !c.amountShown);
        // The tips label is shown exactly when the three amount labels are hidden.
        EXPECT_EQ(card()->tipsLabel()->isHidden(), c.amountShown);
        EXPECT_EQ(c.amountShown ? card()->moneyLabel()->text() : card()->tipsLabel()->text(), c.amountOrTip);
        // In both card outcomes the bottom tip stays hidden and the invite button stays visible.
        EXPECT_TRUE(card()->bottomTipsLabel()->isHidden());
        EXPECT_FALSE(card()->inviteButton()->isHidden());
        if (c.amountShown) screenshot("earnings-grab-card");
        card()->closeButtonTouched(*card()->closeButton());
        runFor(1);
        EXPECT_FALSE(popup());
    }
}

// Only a real server refusal with code -1 yields the card, and it shows its own wording rather
// than the server's message; a confirmed reply with no result or any other code shows an overlay
// instead.
TEST_F(HongBaoPluginTest, TheCheckInTipNeedsTheServersOwnRefusal) {
    const OutcomeCase cases[] = {
        {"checked in", checkedIn(0.3f), true, true, "0.30"},
        {"already today", envelopeWith(-1, "您今天已经签到过了"), true, false, "您今天已经领过了"},
        // The local parse failure has code -1 too, but is not the server saying so.
        {"unreadable answer", kUnreadable, false, false, "服务器异常，请稍后再试"},
        {"confirmed without a result", envelopeWith(1, ""), false, false, "服务器异常，请稍后再试"},
        {"other refusal", envelopeWith(-5, "账号异常"), false, false, "账号异常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kCheckInPath, c.reply);
        HongBaoPlugin::sign();
        waitFor([&] {
            return popup() ||
                   (HubHelper::visibleHub() && HubHelper::visibleHub()->style() != HubStyle::Spinner);
        });
        if (!c.card) {
            EXPECT_FALSE(popup());
            EXPECT_EQ(hubText(), c.amountOrTip);
            runFor(6);
            continue;
        }
        runFor(1);
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->moneyLabel()->isHidden(), !c.amountShown);
        EXPECT_EQ(card()->tipsLabel()->isHidden(), c.amountShown);
        EXPECT_EQ(c.amountShown ? card()->moneyLabel()->text() : card()->tipsLabel()->text(), c.amountOrTip);
        if (!c.amountShown) screenshot("earnings-check-in-tip-card");
        card()->closeButtonTouched(*card()->closeButton());
        runFor(1);
    }
}

// A tap outside the card leaves it open; the invite button dismisses it.
TEST_F(HongBaoPluginTest, ATapOutsideLeavesTheCardAndTheInviteButtonClosesItForTheSharePicker) {
    server.answer(kReceivePath, grabbed(2));
    HongBaoPlugin::qiangHongBaoViewWithIdx(1);
    waitFor([&] { return card() != nullptr; });
    runFor(1);
    driver().tapAt({5, 5});
    runFor(1);
    ASSERT_TRUE(card()) << "only its buttons close it";
    // Holding the popup keeps it alive after dismissal so its window can be checked.
    auto shown = popup();
    card()->inviteButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    runFor(1);
    EXPECT_FALSE(shown->window());
}

struct ScaleCase {
    double screenWidth;
    double factor;
};

// The factor is width over 375 worked out in float and then widened, so EXPECT_DOUBLE_EQ matches
// the card's float arithmetic; for example 320 gives about 0.8533.
TEST_F(HongBaoPluginTest, TheCardScalesWithTheScreenWidth) {
    // The screen bounds are put back after the loop so later tests keep the original size.
    const gfx::Rect saved = ui::Screen::main().bounds();
    for (const auto& c : {ScaleCase{320, double(float(320.0 / 375))}, ScaleCase{375, 1},
                          ScaleCase{414, double(float(414.0 / 375))}}) {
        SCOPED_TRACE(c.screenWidth);
        ui::Screen::main().setBounds({0, 0, c.screenWidth, 667});
        // Shows a check-in card directly, with no server round trip.
        auto card = HongBaoPlugin::showCheckInOutcome(std::nullopt, 1);
        ASSERT_TRUE(card);
        EXPECT_DOUBLE_EQ(card->frame().size.width, HongBaoPlugin::kWidth * c.factor);
        EXPECT_DOUBLE_EQ(card->frame().size.height, HongBaoPlugin::kHeight * c.factor);
        EXPECT_DOUBLE_EQ(card->containViewWidth(), HongBaoPlugin::kContainWidth * c.factor);
        // Dismissed so the next width starts with no card on screen.
        MXPopover::dismiss();
        runFor(1);
    }
    ui::Screen::main().setBounds(saved);
}

TEST_F(HongBaoPluginTest, LogoutBeforeTheAnswerShowsNoCard) {
    // The held reply waits in the fake server until releaseAll.
    server.answer(kReceivePath, grabbed(1).held());
    HongBaoPlugin::qiangHongBaoViewWithIdx(3);
    waitFor([&] { return server.heldCount(kReceivePath) == 1; });
    testsupport::logOut();
    // Logout and the cleared queue both happen before the answer is released, so the late answer
    // must not produce a card.
    TVKConnection::clearUserContentionQueue();
    server.releaseAll();
    runFor(2);
    EXPECT_FALSE(popup());
}

}  // namespace
}  // namespace tvk
