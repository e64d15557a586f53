/*
 * Exercises the item detail screen against the fixture's fake server: which bottom bar shows for
 * each item type, opening time and order status; header, footer and sections rebuilt from a newer
 * detail; login, buyer choice, apply and order number submission round trips with their hubs; the
 * add-buyer card; and pure rules for the bar type and keyboard placement. open() stamps each
 * answer with a rising finish count, so waiting for that count tells the screen has shown this
 * answer rather than an earlier one. Held answers let tests order replies against later fetches.
 */
#include <cmath>

#include "accounts/MUser.h"
#include "core/net/MXURLConnectionQueue.h"
#include "platform/base/Date.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/Pasteboard.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "shopping/screens/AddBuyerView.h"
#include "shopping/screens/BuyerSelectView.h"
#include "shopping/screens/FSDFooters.h"
#include "shopping/screens/FSDRows.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "tests/shopping/screens/ShoppingScreenFixture.h"

namespace tvk::shoptest {
namespace {

class ShoppingDetailVCTest : public ShoppingScreenFixture {
  protected:
    // Base info comes from the fixture's item; three steps and two requirements, both split on
    // _||_, mean a detail without shop info yields two sections.
    static PBShoppingItemDetailInfo detail(int32_t idx, int32_t type = ShoppingItemTypeFree) {
        PBShoppingItemDetailInfo d;
        *d.mutable_baseinfo() = item(idx, type);
        d.set_applycount(120);
        d.set_confirmcount(30);
        d.set_finishcount(12);
        d.set_missionstep("搜索关键词找到商品_||_拍下并付款_||_确认收货后五星好评");
        d.set_missionrequire("不要使用优惠券_||_收货后晒图");
        return d;
    }

    // Opens the item and waits for the server's answer to show (each answer is told apart by its
    // finish count).
    std::shared_ptr<ShoppingDetailVC> open(PBShoppingItemDetailInfo answer) {
        // Overwrites the finish count of 12 set in detail(); serial starts at 0 in every test, so
        // the first answer carries 1.
        answer.set_finishcount(++serial);
        server.answer(kDetailPath, detailReply(answer));
        const size_t before = requests(kDetailPath);
        auto vc = ShoppingDetailVC::make(answer.baseinfo());
        show(vc);
        // Both waits are needed: the request count proves this screen's fetch went out, and the
        // finish count that its answer has reached the screen.
        waitFor([&] { return requests(kDetailPath) == before + 1; });
        waitFor([&] { return vc->detailItem().finishcount() == answer.finishcount(); });
        runFor(1);
        return vc;
    }

    // Taps the button the bar's current type shows: the answer button for answer bars, the apply
    // button otherwise.
    void tapApply(ShoppingDetailVC& vc) {
        auto* bar = vc.applyToobar().get();
        driver().tap(bar->type() == FSDApplyToobarTypeAnswer ? bar->answerButton() : bar->applyButton());
        runFor(1);
    }

    int32_t serial = 0;
};

TEST_F(ShoppingDetailVCTest, TheBottomBarOffersTheNextStep) {
    // now is floored to whole seconds to match nextbuytime's integer seconds; cases an hour ahead
    // or a minute behind stay clear of the boundary.
    const auto now = static_cast<int32_t>(std::floor(base::Date::now().timeIntervalSince1970));
    struct Case {
        const char* what;
        int32_t type;
        int32_t nextBuyTime;
        std::optional<int32_t> orderStatus;
        std::optional<FSDApplyToobarType> bar;  // nothing: the submit bar
        const char* text;                       // status text or placeholder
    };
    // An answer item shows its answer bar even before the opening time, while other items wait on
    // the timeout bar until then. An order in review or not passed disables the bar with the
    // server's status string, and an order in progress swaps in the submit bar, whose placeholder
    // depends on the type.
    const Case cases[] = {
        {"answer task ahead of time", ShoppingItemTypeAnswer, now + 3600, {}, FSDApplyToobarTypeAnswer, ""},
        {"open already", ShoppingItemTypeFree, now - 60, {}, FSDApplyToobarTypeApply, ""},
        {"opens in an hour", ShoppingItemTypeCommission, now + 3600, {}, FSDApplyToobarTypeTimeout, ""},
        {"in review", ShoppingItemTypeFree, 0, ShoppingOrderStatusReviewing, FSDApplyToobarTypeDisable,
         "状态1"},
        {"order number due", ShoppingItemTypeFree, 0, ShoppingOrderStatusOperating, {}, "填写单号"},
        {"answer due", ShoppingItemTypeAnswer, 0, ShoppingOrderStatusOperating, {}, "输入答案"},
        {"not passed", ShoppingItemTypeFree, 0, ShoppingOrderStatusNotPass, FSDApplyToobarTypeDisable,
         "状态101"},
    };
    // Each case opens a different idx, starting at 11.
    int32_t idx = 10;
    for (const auto& c : cases) {
        auto d = detail(++idx, c.type);
        d.set_nextbuytime(c.nextBuyTime);
        if (c.orderStatus) {
            d.mutable_orderinfo()->set_orderstatus(*c.orderStatus);
            d.mutable_orderinfo()->set_orderstatusstring("状态" + std::to_string(*c.orderStatus));
        }
        auto vc = open(d);
        const auto& apply = *vc->applyToobar();
        const auto& submit = *vc->submitToobar();
        // Exactly one of the two bars is visible, and inside the apply bar only the view of its
        // type is.
        EXPECT_EQ(apply.isHidden(), !c.bar) << c.what;
        EXPECT_EQ(submit.isHidden(), c.bar.has_value()) << c.what;
        if (c.bar) {
            EXPECT_EQ(apply.type(), *c.bar) << c.what;
            EXPECT_EQ(apply.applyButton()->isHidden(), *c.bar != FSDApplyToobarTypeApply) << c.what;
            EXPECT_EQ(apply.answerButton()->isHidden(), *c.bar != FSDApplyToobarTypeAnswer) << c.what;
            EXPECT_EQ(apply.timeoutView()->isHidden(), *c.bar != FSDApplyToobarTypeTimeout) << c.what;
            EXPECT_EQ(apply.disableLabel()->isHidden(), *c.bar != FSDApplyToobarTypeDisable) << c.what;
            if (*c.bar == FSDApplyToobarTypeDisable) {
                EXPECT_EQ(apply.disableLabel()->text(), c.text) << c.what;
            }
        } else {
            EXPECT_EQ(submit.textField()->placeholder(), c.text) << c.what;
        }
    }
}

TEST_F(ShoppingDetailVCTest, FooterAndHeaderFollowTheDetail) {
    auto d = detail(4);
    auto vc = open(d);
    const double w = vc->view()->bounds().size.width;
    auto* simple = dynamic_cast<FSDSimpleFooter*>(vc->tableView()->tableFooterView().get());
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->tipsLabel()->text(), "商家审核通过后显示下单详情");
    // Without a deposit the header is the view width plus 88, 15 and 44, for example 467 on a
    // 320-point view, and the table header matches it.
    EXPECT_EQ(vc->header()->frame().size.height, w + 88 + 15 + 44);
    EXPECT_EQ(vc->tableView()->tableHeaderView()->frame().size.height, w + 88 + 15 + 44);
    EXPECT_EQ(vc->header()->applyLabel()->text(), "120\n申请人数");
    // A zero deposit leaves the label empty and hidden.
    EXPECT_EQ(vc->header()->depositLabel()->text(), "");
    EXPECT_TRUE(vc->header()->depositLabel()->isHidden());
    ASSERT_EQ(vc->itemInfos().size(), 2u);

    // A deposit appears and the copies row goes: the header is laid out again.
    d.set_deposit(200);
    *d.mutable_baseinfo() = item(4, ShoppingItemTypeAnswer);
    d.mutable_moreinfo()->set_shopname("好店");
    d.mutable_moreinfo()->set_qq("10001");
    d.mutable_moreinfo()->set_requirements("好评<b>五星</b>");
    auto* keyword = d.mutable_moreinfo()->add_keywordinfoarray();
    keyword->set_keyword("保温杯 大容量");
    keyword->set_order("销量优先");
    // Setting the detail in place rebuilds the header, footer and sections from the new message.
    vc->setDetailItem(d);
    runFor(1);
    EXPECT_EQ(vc->header()->depositLabel()->text(), "商家已存200元保证金");
    // The header drops to the width plus 88 and 44, the first section starts right below it, the
    // footer becomes the full shop footer with the markup shown as typed, and the keyword adds a
    // third section.
    EXPECT_EQ(vc->header()->frame().size.height, w + 88 + 44 + 0);
    EXPECT_EQ(vc->tableView()->tableHeaderView()->frame().size.height, w + 88 + 44);
    EXPECT_EQ(vc->tableView()->rectForHeaderInSection(0).origin.y, w + 88 + 44);
    auto* footer = dynamic_cast<FSDFooter*>(vc->tableView()->tableFooterView().get());
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->moreTextView()->attributedText()->string(), "好评<b>五星</b>");
    ASSERT_EQ(vc->itemInfos().size(), 3u);
    screenshot("shopping-detail-approved");

    // The keyword button of row 0 in section 2 has tag 20000 and copies its keyword.
    vc->tableView()->scrollToRow({2, 0}, ui::TableViewScrollPosition::Top, false);
    auto cell = std::dynamic_pointer_cast<FSDKeywordCell>(vc->tableView()->cellForRowAtIndexPath({2, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->keywordButton()->tag(), 20000);
    // Firing the button's touch-up action copies the keyword, inner space included, to the general
    // pasteboard and shows a hub.
    cell->keywordButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("保温杯 大容量"));
    ASSERT_TRUE(HubHelper::visibleHub());
    EXPECT_EQ(HubHelper::visibleHub()->text(), "复制成功!");
}

// While logged out, apply opens the login flow without asking for buyer accounts; the login
// notification then fetches the detail again, and the order in progress there brings up the submit
// bar.
TEST_F(ShoppingDetailVCTest, LoggedOutApplyAsksForTheLoginAndTheLoginFetchesAgain) {
    testsupport::logOut();
    auto vc = open(detail(5));
    tapApply(*vc);
    EXPECT_TRUE(vc->presentedViewController()) << "the login flow";
    EXPECT_EQ(requests(kAccountsPath), 0u);

    auto d = detail(5);
    d.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    server.answer(kDetailPath, detailReply(d));
    const size_t before = requests(kDetailPath);
    base::NotificationCenter::defaultCenter().post(kUserDidLoginNotificationKey);
    waitFor([&] { return requests(kDetailPath) == before + 1; });
    waitFor([&] { return !vc->submitToobar()->isHidden(); });
}

// Two buyer accounts fill the sheet; tapping the second sends an apply for idx 6 with buyer id
// 101. The response's order status disables the bar with its own status text, a fresh detail is
// fetched afterwards, and the sheet is gone.
TEST_F(ShoppingDetailVCTest, ChoosingABuyerAccountApplies) {
    logIn();
    auto vc = open(detail(6));
    server.answer(kAccountsPath, accountsReply({"buyer_小悦", "buyer_xiaoyue88"}));
    tapApply(*vc);
    waitFor([&] { return driver().findByClass<BuyerSelectView>() != nullptr; });
    runFor(1);
    auto* sheet = driver().findByClass<BuyerSelectView>();
    EXPECT_EQ(sheet->elements().size(), 2u);
    screenshot("shopping-buyer-select");

    PBOperaShoppingItemResponse response;
    response.set_status(1);
    response.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusReviewing);
    response.mutable_orderinfo()->set_orderstatusstring("审核中");
    // envelopeWith(1, …) wraps every successful reply in these tests, while -1 carries a refusal.
    server.answer(kOperaPath, testsupport::envelopeWith(1, "", response.SerializePartialAsString()));
    // The detail fetched after the application holds the order too.
    auto applied = detail(6);
    *applied.mutable_orderinfo() = response.orderinfo();
    server.answer(kDetailPath, detailReply(applied));
    const size_t details = requests(kDetailPath);
    sheet->tableView()->tapRow({0, 1});
    waitFor([&] { return requests(kOperaPath) == 1; });
    const auto sent = lastRequest<PBOperaShoppingItemParams>(kOperaPath);
    EXPECT_EQ(sent.idx(), 6);
    EXPECT_EQ(sent.buyerid(), 101);
    EXPECT_EQ(sent.opera(), ShoppingOperaApply);
    waitFor([&] { return vc->applyToobar()->type() == FSDApplyToobarTypeDisable; });
    EXPECT_EQ(vc->applyToobar()->disableLabel()->text(), "审核中");
    waitFor([&] { return requests(kDetailPath) == details + 1; });
    runFor(2);
    EXPECT_FALSE(driver().findByClass<BuyerSelectView>());
}

// The apply response's shop info reaches the footer at once, while its keywords stay out of the
// sections until the held detail fetch is released.
TEST_F(ShoppingDetailVCTest, AnApplicationsKeywordsShowWithTheNextDetailFetched) {
    logIn();
    auto vc = open(detail(9));
    ASSERT_EQ(vc->itemInfos().size(), 2u);

    PBOperaShoppingItemResponse response;
    response.set_status(1);
    response.mutable_moreinfo()->set_shopname("好店");
    response.mutable_moreinfo()->add_keywordinfoarray()->set_keyword("保温杯");
    server.answer(kOperaPath, testsupport::envelopeWith(1, "", response.SerializePartialAsString()));
    auto approved = detail(9);
    *approved.mutable_moreinfo() = response.moreinfo();
    // held() keeps this answer back until release, so the state between the two replies can be
    // checked.
    server.answer(kDetailPath, detailReply(approved).held());
    vc->applyShoppingWithBuyerId(101);
    waitFor([&] { return server.heldCount(kDetailPath) == 1; });
    EXPECT_TRUE(dynamic_cast<FSDFooter*>(vc->tableView()->tableFooterView().get()))
        << "the shop shows at once";
    EXPECT_EQ(vc->itemInfos().size(), 2u) << "the keywords wait for the next detail";

    server.release(kDetailPath);
    waitFor([&] { return vc->itemInfos().size() == 3u; });
}

// The first fetch, made while logged out, is held; logging in starts a second one that answers at
// once. The screen drops the first connection, so releasing its answer afterwards leaves the
// member's state in place.
TEST_F(ShoppingDetailVCTest, ADetailFetchedBeforeALoginNeverAnswersAfterTheNewerOne) {
    testsupport::logOut();
    const auto loggedOut = detail(8);
    server.answer(kDetailPath, detailReply(loggedOut).held());
    auto vc = ShoppingDetailVC::make(loggedOut.baseinfo());
    show(vc);
    waitFor([&] { return server.heldCount(kDetailPath) == 1; });

    auto member = detail(8);
    member.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    server.answer(kDetailPath, detailReply(member));
    logIn();
    base::NotificationCenter::defaultCenter().post(kUserDidLoginNotificationKey);
    waitFor([&] { return !vc->submitToobar()->isHidden(); });
    // The first fetch was given up: its late answer has nowhere to land.
    EXPECT_FALSE(MXURLConnectionQueue::globalQueue()->hasConnection());
    EXPECT_EQ(server.heldCount(kDetailPath), 1u);
    server.releaseAll();
    EXPECT_FALSE(vc->submitToobar()->isHidden());
}

// Short and long shop names alike must fit the label unclipped, at least kRequirementHeight tall,
// with the requirements below and the footer enclosing both; the long name must make the label
// taller.
TEST_F(ShoppingDetailVCTest, TheShopLabelGrowsToALongShopName) {
    const std::string names[] = {"好店",
                                 "好店旗舰店官方直营店品质保证七天无理由退换货全国包邮假一赔十欢迎选购"};
    std::vector<double> heights;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PBShoppingItemMoreInfo more;
        more.set_shopname(name);
        more.set_qq("10001");
        more.set_requirements("五星好评");
        auto footer = FSDFooter::make(320);
        footer->setShopText(shopString(more));
        footer->setMoreText(moreAttributeString(more));
        const gfx::Rect label = footer->requirementLabel()->frame();
        EXPECT_GE(label.size.height, FSDFooter::kRequirementHeight);
        EXPECT_LE(footer->requirementLabel()->sizeThatFits({label.size.width, 0}).height, label.size.height)
            << "nothing is clipped";
        EXPECT_GE(footer->moreTextView()->frame().minY(), label.maxY()) << "the requirements follow below";
        EXPECT_GE(footer->frame().size.height, footer->moreTextView()->frame().maxY());
        heights.push_back(label.size.height);
    }
    EXPECT_GT(heights[1], heights[0]);
}

// The footer scrolls with the table: every requirement of a long list shows, the last at the bottom.
TEST_F(ShoppingDetailVCTest, SixtyRequirementsShowToTheLast) {
    PBShoppingItemDetailInfo d = detail(5);
    d.mutable_moreinfo()->set_shopname("好店");
    d.mutable_moreinfo()->set_qq("10001");
    // Sixty numbered lines joined by newlines; the requirement text doubles each newline, so blank
    // visual lines are removed before the last line is compared.
    std::string requirements = "1.收货后五星好评";
    for (int i = 2; i <= 60; ++i) requirements += "\n" + std::to_string(i) + ".收货后五星好评";
    d.mutable_moreinfo()->set_requirements(requirements);
    auto vc = open(d);
    auto* footer = dynamic_cast<FSDFooter*>(vc->tableView()->tableFooterView().get());
    ASSERT_TRUE(footer);
    const ui::Label& more = *footer->moreTextView();
    // Lays the displayed text out at the label's own width to check that nothing is cut off and
    // which line comes last.
    const gfx::TextLayout& drawn =
        more.textLayouts().layout(more.displayedText(), more.layoutDefaults(), more.bounds().width(), 0);
    EXPECT_FALSE(drawn.isTruncated());
    std::vector<std::string> lines = drawn.visualLines();
    std::erase(lines, "");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "60.收货后五星好评");
    EXPECT_GE(more.frame().height(), drawn.size().height) << "the footer holds every line";
    auto& table = *vc->tableView();
    table.layoutIfNeeded();
    // Scrolls to the bottom: content height less the visible height plus the bottom inset.
    table.setContentOffset(
        {0, table.contentSize().height - table.bounds().height() + table.contentInset().bottom});
    screenshot("shopping-detail-sixty-requirements-end");
}

// With no buyer accounts the sheet is empty, and its add link swaps it for the add card.
TEST_F(ShoppingDetailVCTest, NoAccountLeadsToTheAddCard) {
    logIn();
    auto vc = open(detail(7));
    server.answer(kAccountsPath, accountsReply({}));
    tapApply(*vc);
    waitFor([&] { return driver().findByClass<BuyerSelectView>() != nullptr; });
    runFor(1);
    EXPECT_TRUE(driver().findByClass<BuyerSelectView>()->elements().empty());
    driver().tap(driver().findByText("+ 添加买家号"));
    runFor(2);
    ASSERT_TRUE(driver().findByClass<AddBuyerView>());
    EXPECT_FALSE(driver().findByClass<BuyerSelectView>());

    // A blank name is refused by the model and said so.
    driver().tap(driver().findByText("添加"));
    waitFor([&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->text() == "买家号不能为空"; });
    EXPECT_EQ(requests(kAddAccountPath), 0u);

    // With the list known to be empty, the next apply shows the card at once.
    runFor(3);
    tapApply(*vc);
    runFor(1);
    auto* card = driver().findByClass<AddBuyerView>();
    ASSERT_TRUE(card);
    // Still one accounts request in total after the second apply.
    EXPECT_EQ(requests(kAccountsPath), 1u);
    EXPECT_EQ(card->textField()->placeholder(), "请输入买家号") << "an account of any shop";
    screenshot("shopping-add-buyer");
    driver().tap(card->textField());
    driver().typeText("new_buyer");
    // A successful add reports 添加成功 and sends the typed name.
    server.answer(kAddAccountPath, testsupport::envelopeWith(1, "", ""));
    driver().tap(driver().findByText("添加"));
    waitFor([&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->text() == "添加成功"; });
    EXPECT_EQ(lastRequest<PBAddBuyerAccountParams>(kAddAccountPath).account(), "new_buyer");
    EXPECT_EQ(requests(kOperaPath), 0u) << "the member applies again by hand";
}

// Submitting sends the typed text as extrainfo with ShoppingOperaSubmit; the returned status
// disables the apply bar with its text and hides the submit bar.
TEST_F(ShoppingDetailVCTest, SubmittingTheOrderNumberShowsTheNewStatus) {
    logIn();
    auto d = detail(8);
    d.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    auto vc = open(d);
    driver().tap(vc->submitToobar()->textField());
    driver().typeText("2026121300042");
    server.answer(kOperaPath, operaReply(ShoppingOrderStatusConfirming, "待返款"));
    const size_t details = requests(kDetailPath);
    driver().tap(vc->submitToobar()->submitButton());
    waitFor([&] {
        return vc->applyToobar()->type() == FSDApplyToobarTypeDisable && !vc->applyToobar()->isHidden();
    });
    EXPECT_EQ(vc->applyToobar()->disableLabel()->text(), "待返款");
    EXPECT_TRUE(vc->submitToobar()->isHidden());
    EXPECT_EQ(lastRequest<PBOperaShoppingItemParams>(kOperaPath).extrainfo(), "2026121300042");
    EXPECT_EQ(lastRequest<PBOperaShoppingItemParams>(kOperaPath).opera(), ShoppingOperaSubmit);
    runFor(1);
    EXPECT_EQ(requests(kDetailPath), details) << "no fetch after a submission";
}

TEST_F(ShoppingDetailVCTest, AFailedSubmissionSaysWhyAndKeepsTheForm) {
    logIn();
    auto d = detail(9);
    d.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    auto vc = open(d);
    driver().tap(vc->submitToobar()->textField());
    driver().typeText("2026121300043");
    // Each case pairs a queued reply with the hub text it must produce.
    for (const auto& c : refusalAndLostConnection("单号格式不对")) {
        SCOPED_TRACE(c.what);
        // Dismissing the last hub first makes the wait see this attempt's Info hub rather than the
        // previous one.
        HubHelper::dismiss();
        runFor(1);
        server.answer(kOperaPath, c.reply);
        driver().tap(vc->submitToobar()->submitButton());
        waitFor(
            [&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->style() == HubStyle::Info; });
        EXPECT_EQ(HubHelper::visibleHub()->text(), c.shown);
        EXPECT_FALSE(vc->submitToobar()->isHidden());
        EXPECT_EQ(vc->submitToobar()->textField()->text(), "2026121300043");
    }
}

// Return in the field submits like the button: the field gives up first responder at once and does
// not take it back after the refusal, and the typed number stays.
TEST_F(ShoppingDetailVCTest, ReturnInTheOrderNumberSubmitsItAndARefusalLeavesTheKeyboardAway) {
    logIn();
    auto d = detail(10);
    d.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    auto vc = open(d);
    ui::TextField* field = vc->submitToobar()->textField();
    driver().tap(field);
    driver().typeText("2026121300044");
    server.answer(kOperaPath, testsupport::envelopeWith(-1, "单号格式不对"));
    EXPECT_TRUE(ui::keys::pressReturn());
    EXPECT_FALSE(field->isFirstResponder()) << "the keyboard goes on submit";
    waitFor([&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->text() == "单号格式不对"; });
    EXPECT_EQ(lastRequest<PBOperaShoppingItemParams>(kOperaPath).extrainfo(), "2026121300044");
    EXPECT_FALSE(field->isFirstResponder()) << "a refusal leaves the caret where the submit left it";
    EXPECT_EQ(field->text(), "2026121300044");
}

// The card appears with nothing as first responder, so typing fails until the field is tapped;
// return in the field then adds the typed account.
TEST_F(ShoppingDetailVCTest, TheAddBuyerCardTakesTypingOnceTheFieldIsTappedAndReturnAddsTheAccount) {
    logIn();
    auto vc = open(detail(11));
    server.answer(kAccountsPath, accountsReply({}));
    tapApply(*vc);
    waitFor([&] { return driver().findByClass<BuyerSelectView>() != nullptr; });
    runFor(1);
    driver().tap(driver().findByText("+ 添加买家号"));
    runFor(2);
    auto* card = driver().findByClass<AddBuyerView>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(driver().typeText("buyer_by_keys")) << "shown with no completion: nothing has the keyboard";
    ASSERT_TRUE(driver().tap(card->textField()));
    driver().typeText("buyer_by_keys");
    EXPECT_EQ(card->textField()->text(), "buyer_by_keys");
    server.answer(kAddAccountPath, testsupport::envelopeWith(1, "", ""));
    EXPECT_TRUE(ui::keys::pressReturn());
    waitFor([&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->text() == "添加成功"; });
    EXPECT_EQ(lastRequest<PBAddBuyerAccountParams>(kAddAccountPath).account(), "buyer_by_keys");
}

// The item opens on the exact second: an equal time gives the apply bar, while half a second or
// one second earlier still gives the timeout bar. An answer item gives the answer bar even before
// it opens.
TEST(ShoppingDetailRulesTest, WaitingLastsUntilTheOpeningSecond) {
    PBShoppingItemDetailInfo d;
    d.mutable_baseinfo()->set_type(ShoppingItemTypeFree);
    d.set_nextbuytime(1781000000);
    EXPECT_EQ(ShoppingDetailVC::applyToobarTypeFor(d, 1781000000.0), FSDApplyToobarTypeApply);
    EXPECT_EQ(ShoppingDetailVC::applyToobarTypeFor(d, 1780999999.5), FSDApplyToobarTypeTimeout);
    EXPECT_EQ(ShoppingDetailVC::applyToobarTypeFor(d, 1780999999.0), FSDApplyToobarTypeTimeout);
    d.mutable_baseinfo()->set_type(ShoppingItemTypeAnswer);
    EXPECT_EQ(ShoppingDetailVC::applyToobarTypeFor(d, 1780999999.0), FSDApplyToobarTypeAnswer);
}

// The bar sits its height, 56, above the keyboard top, and the inset is the view height less the
// keyboard top plus 56: 352 - 56 = 296 and 568 - 352 + 56 = 272. A keyboard whose top is the
// view's bottom gives 512 and just the 56.
TEST(ShoppingKeyboardRulesTest, SubmitBarRidesOnTheKeyboard) {
    struct Case {
        double viewHeight;
        gfx::Rect keyboard;
        double toobarY;
        double inset;
    };
    const Case cases[] = {
        {568, {0, 352, 320, 216}, 296, 272},
        {568, {0, 568, 320, 216}, 512, 56},
        {667, {0, 409, 375, 258}, 353, 314},
    };
    for (const auto& c : cases) {
        const auto placement = ShoppingDetailVC::submitPlacementForKeyboard(c.viewHeight, c.keyboard, 56);
        EXPECT_EQ(placement.toobarY, c.toobarY) << c.keyboard.origin.y;
        EXPECT_EQ(placement.bottomInset, c.inset) << c.keyboard.origin.y;
    }
}

// Under a shown keyboard the card moves once its bottom comes within 20 of the keyboard top, and
// then sits 20 above it: top 352 and height 200 give 132. A bottom at 332 stays put, 333 moves the
// card to 232. With the keyboard top at the view's bottom the card centres again at (568 - 200) /
// 2 = 184.
TEST(ShoppingKeyboardRulesTest, AddCardStaysClearOfTheKeyboardTop) {
    struct Case {
        const char* what;
        gfx::Rect card;
        gfx::Rect keyboard;
        std::optional<double> y;
    };
    const Case cases[] = {
        {"centred card under a keyboard", {15, 184, 290, 200}, {0, 352, 320, 216}, 132},
        {"keyboard leaves: centred again", {15, 132, 290, 200}, {0, 568, 320, 216}, 184},
        // Compared with the keyboard's height this card would stay covered.
        {"short card covered by a tall keyboard", {15, 150, 290, 130}, {0, 268, 320, 300}, 118},
        {"card well above the keyboard", {15, 40, 290, 100}, {0, 352, 320, 216}, std::nullopt},
        {"card just clear of the gap", {15, 232, 290, 100}, {0, 352, 320, 216}, std::nullopt},
        {"card one point into the gap", {15, 233, 290, 100}, {0, 352, 320, 216}, 232},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddBuyerView::cardYForKeyboard(568, c.keyboard, c.card), c.y) << c.what;
    }
}

}  // namespace
}  // namespace tvk::shoptest
