/*
 * Drives the withdrawal screen end to end through the income screen fixture. A fake server answers
 * the record list and apply paths, and a UI driver taps, types and picks as a member would. open
 * answers the record path with an empty list before building the screen, so each case starts from
 * a known record state. Helpers reach the form's table rows, type into them, pick an amount from
 * an action sheet, choose a withdrawal type in a popover and submit. Cases cover the order of the
 * checks, the server's answers, each type's fields, the notice text and the record list loading
 * from the cache and then the server.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/MUser.h"
#include "core/net/ScrambledCache.h"
#include "earnings/CashRecordCell.h"
#include "earnings/CashVC.h"
#include "earnings/MMoney.h"
#include "earnings/UserCashTypeView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/PickerView.h"
#include "shell/MGlobalMemCache.h"
#include "tests/earnings/IncomeScreenFixture.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/MXPopover.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace incometest;
using testsupport::envelopeWith;
using testsupport::Reply;

// Builds a record whose time is a fixed base moved back by whole days, so daysAgo sets each
// record's distance from that base.
PBCashRecord record(float money, int status, int type, int daysAgo) {
    PBCashRecord r;
    r.set_money(money);
    r.set_status(status);
    r.set_cashtype(type);
    r.set_cashtime(1765584000 - daysAgo * 86400);
    return r;
}

// Wraps the list in an envelope with code 1 and an empty message. Partial serialization lets
// through records with unset fields.
Reply recordsReply(const std::vector<PBCashRecord>& records) {
    PBCashRecordList list;
    for (const auto& r : records) *list.add_recordarray() = r;
    return envelopeWith(1, "", list.SerializePartialAsString());
}

class CashVCTest : public IncomeScreenFixture {
  protected:
    // The record path is answered before the screen exists, because showing the screen starts a
    // records request. page selects which tab is shown first.
    std::shared_ptr<CashVC> open(long page = 0) {
        server.answer(kCashRecordsPath, recordsReply({}));
        cash = std::make_shared<CashVC>();
        cash->setCntPage(page);
        show(cash);
        runFor(1);
        return cash;
    }
    UserCashView& form() { return *cash->userCashView(); }
    ui::TableView& formTable() { return *form().tableView(); }
    // Lays out the table first so that a cell exists for the requested row.
    std::shared_ptr<UserCashCell> row(int section, int r) {
        formTable().layoutIfNeeded();
        return std::dynamic_pointer_cast<UserCashCell>(formTable().cellForRowAtIndexPath({section, r}));
    }
    // Collects the text of every row of every section in table order, so a case can compare the
    // whole form in one expectation.
    std::vector<std::string> fieldTexts() {
        std::vector<std::string> texts;
        for (int s = 0; s < formTable().numberOfSections(); ++s) {
            for (int r = 0; r < formTable().numberOfRowsInSection(s); ++r)
                texts.push_back(row(s, r)->textField()->text());
        }
        return texts;
    }
    void typeInto(int section, int r, const std::string& text) {
        auto cell = row(section, r);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver().tap(cell->textField()));
        ASSERT_TRUE(driver().typeText(text));
        // Resigning the form leaves no field in editing for the next helper.
        form().resignFirstResponder();
    }
    void pickAmount(int pickerRow) {
        // With type 1 the account fields fill section 0 and the amount sits in section 1. With any
        // other type the amount row is the first row of section 0.
        const int section = form().currentTypeItem().type == 1 ? 1 : 0;
        ASSERT_TRUE(driver().tap(row(section, 0)->button()));
        // Gives the sheet half a second to appear before it is looked up.
        runFor(0.5);
        auto sheet = ui::ActionSheet::topSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "提现金额");
        auto picker = std::dynamic_pointer_cast<ui::PickerView>(sheet->accessoryView());
        ASSERT_TRUE(picker);
        picker->selectRow(pickerRow, 0, false);
        ASSERT_TRUE(sheet->tapButton("完成"));
        runFor(0.5);
    }
    void chooseType(const std::string& name) {
        ASSERT_TRUE(driver().tap(form().header()->containView()));
        // Waits out the popover's move so the type list is on screen before its text is searched.
        runFor(MXPopover::kMoveDuration + 0.1);
        ASSERT_TRUE(driver().findByText("选择提现方式"));
        driver().tap(driver().findByText(name));
        runFor(MXPopover::kFadeOutDuration + 0.1);
    }
    void submit() {
        // Clearing any earlier hub first makes the wait below end on this submit's message, not on
        // an old one.
        clearHub();
        ASSERT_TRUE(driver().tap(form().footer()->doneButton()));
        runUntil(
            [&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->style() != HubStyle::Spinner; });
    }

    // A form that starts empty: no account kept from an earlier withdrawal.
    static void forgetAlipayAccount() {
        // Both cached keys are cleared, because the form refills the account and name from the
        // cache, as the logout case shows.
        for (const auto& key : {MMoney::alipayAccountCacheKey(), MMoney::alipayNameCacheKey()})
            setScrambledData(std::nullopt, key, TVKCacheTypeFile);
    }

    std::shared_ptr<CashVC> cash;
};

TEST_F(CashVCTest, ReturnWalksTheAlipayFieldsAndOnTheNameApplies) {
    forgetAlipayAccount();
    logIn(false);
    open();
    // Shown, the form leaves the caret to the member.
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
    ASSERT_TRUE(driver().tap(row(0, 0)->textField()));
    ASSERT_TRUE(driver().typeText("a@example.com"));
    EXPECT_EQ(row(0, 0)->textField()->text(), "a@example.com");
    // Return in the account field moves the caret to the name field.
    EXPECT_TRUE(ui::keys::pressReturn());
    runFor(0);
    EXPECT_TRUE(row(0, 1)->textField()->isFirstResponder());
    ASSERT_TRUE(driver().typeText("张三"));
    clearHub();
    // Return in the last field submits the form, which is refused with the amount message because
    // no amount was picked.
    EXPECT_TRUE(ui::keys::pressReturn());
    runUntil(
        [&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->style() != HubStyle::Spinner; });
    EXPECT_EQ(HubHelper::visibleHub()->text(), "请输入提现金额");
    // Refused, the caret is still in the name.
    EXPECT_TRUE(row(0, 1)->textField()->isFirstResponder());
    // The typed character is appended to the refused text, which shows that the field kept both
    // its text and the caret.
    ASSERT_TRUE(driver().typeText("丰"));
    EXPECT_EQ(form().applyCashParams().alipayname(), "张三丰");
    EXPECT_EQ(form().applyCashParams().alipayaccount(), "a@example.com");
}

TEST_F(CashVCTest, TheChecksSpeakInTheirOrderAndTheServersAnswerIsShown) {
    struct Case {
        const char* name;
        bool followsWechat;
        std::string account, holder;
        int amountRow;  // -1: none picked
        bool wechat;
        std::optional<Reply> answer;
        const char* shown;
        size_t sent;
    };
    // The balance goes only into the accepted answer's payload.
    PBUserBalance balance;
    balance.set_balance(56.5f);
    // The cases give the order of the checks: amount, then balance, then name, then account. When
    // several checks fail, the earliest speaks, as in "neither", which gets the name message. Only
    // a form that passes every check sends a request, so sent is 1 only for the last three cases.
    const Case cases[] = {
        {"no amount", false, "a@example.com", "张三", -1, false, {}, "请输入提现金额", 0},
        {"no amount, nothing typed", false, "", "", -1, false, {}, "请输入提现金额", 0},
        {"above the balance", false, "a@example.com", "张三", 2, false, {}, "现有余额不足以提现", 0},
        {"above the balance, nothing typed", false, "", "", 3, false, {}, "现有余额不足以提现", 0},
        {"no name", false, "a@example.com", "", 0, false, {}, "支付宝姓名不能为空", 0},
        {"no account", false, "", "张三", 0, false, {}, "支付宝账号不能为空", 0},
        {"neither", false, "", "", 0, false, {}, "支付宝姓名不能为空", 0},
        {"WeChat refused by the server", true, "", "", 1, true, envelopeWith(-1, "请先关注微信公众号"),
         "请先关注微信公众号", 1},
        {"a server error without words", false, "a@example.com", "张三", 0, false, envelopeWith(-1, ""),
         "网络异常，请稍后再试", 1},
        {"accepted", false, "a@example.com", "张三", 0, false,
         envelopeWith(1, "", balance.SerializeAsString()), "申请提现成功！", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetAlipayAccount();
        logIn(c.followsWechat);
        // The answer is set before opening, and requests are counted from before, so only this
        // pass's apply request counts.
        if (c.answer) server.answer(kApplyCashPath, *c.answer);
        const size_t before = server.requestCount(kApplyCashPath);
        open();
        // The WeChat pass types nothing, because that form has only the amount row.
        if (c.wechat) {
            chooseType("微信");
        } else {
            if (!c.account.empty()) typeInto(0, 0, c.account);
            if (!c.holder.empty()) typeInto(0, 1, c.holder);
        }
        if (c.amountRow >= 0) pickAmount(c.amountRow);
        submit();
        EXPECT_EQ(hubText(), c.shown);
        EXPECT_EQ(server.requestCount(kApplyCashPath) - before, c.sent);
        // The form keeps what was entered.
        if (!c.wechat) {
            // For refused and accepted passes alike, the account field must still hold exactly
            // what was typed, or stay empty.
            EXPECT_EQ(form().applyCashParams().alipayaccount(), c.account);
        }
        clearHub();
    }
}

// The account and holder name of the last Alipay withdrawal are the member's own: they are on the form
// again after a logout and a new login.
TEST_F(CashVCTest, TheLastAlipayAccountIsOnTheFormAgainAfterLoggingOutAndIn) {
    PBUserBalance balance;
    balance.set_balance(56.5f);
    // After an accepted withdrawal, the account and name come back after logout and login, while
    // the amount is empty again.
    server.answer(kApplyCashPath, envelopeWith(1, "", balance.SerializeAsString()));
    forgetAlipayAccount();
    logIn();
    open();
    typeInto(0, 0, "a@example.com");
    typeInto(0, 1, "张三");
    pickAmount(0);
    submit();
    ASSERT_EQ(hubText(), "申请提现成功！");
    clearHub();

    MUser::logout();
    logIn();
    open();
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"a@example.com", "张三", ""}));
}

// With no network found before sending, the withdrawal shows the one sentence every screen gives an error without a reason.
TEST_F(CashVCTest, WithoutANetworkTheWithdrawalSaysSo) {
    logIn();
    open();
    typeInto(0, 0, "a@example.com");
    typeInto(0, 1, "张三");
    pickAmount(0);
    // The override is set after the form is filled, so only sending sees no network. It lasts to
    // the end of the test, and no request reaches the server.
    net::ScopedReachabilityOverride offline(false);
    submit();
    EXPECT_EQ(hubText(), "网络异常，请稍后再试");
    EXPECT_EQ(server.requestCount(kApplyCashPath), 0u);
}

TEST_F(CashVCTest, SwitchingTypesKeepsEachTypesFieldsAndTheAmountCannotBeTyped) {
    logIn(true);
    open();
    EXPECT_EQ(cash->title(), "提现");
    EXPECT_EQ(form().header()->nameLabel()->text(), "支付宝");
    auto border = mx_borderMaker(*form().header()->containView());
    ASSERT_TRUE(border);
    EXPECT_EQ(border->frame(), form().header()->containView()->bounds())
        << "the type row's line runs along its top";
    typeInto(0, 0, "a@example.com");
    typeInto(0, 1, "张三");
    pickAmount(1);
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"a@example.com", "张三", "50"}));
    EXPECT_FALSE(row(1, 0)->textField()->isEnabled()) << "the amount is picked";
    EXPECT_FALSE(row(1, 0)->button()->isHidden());
    EXPECT_TRUE(row(0, 0)->button()->isHidden());

    chooseType("微信");
    EXPECT_EQ(form().header()->nameLabel()->text(), "微信");
    EXPECT_TRUE(form().header()->isWechat());
    // Only the amount row remains, still holding the 50 picked under Alipay.
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"50"}));
    pickAmount(0);

    chooseType("支付宝");
    // The Alipay fields come back as typed, while the amount shows the 30 picked under WeChat, so
    // the amount is shared across types and the account fields are kept per type.
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"a@example.com", "张三", "30"}));
    EXPECT_EQ(form().applyCashParams().cashtype(), 1);

    // The close button leaves the type as it was.
    ASSERT_TRUE(driver().tap(form().header()->containView()));
    runFor(MXPopover::kMoveDuration + 0.1);
    driver().tap(driver().findByTag(UserCashTypeView::kCloseTag));
    runFor(MXPopover::kFadeOutDuration + 0.1);
    // Type 1 is the Alipay type chosen before the popover was opened, still in place after closing
    // it without a choice.
    EXPECT_EQ(form().currentTypeItem().type, 1u);
    screenshot("earnings-withdrawal-form");
}

TEST_F(CashVCTest, WechatIsClosedToAMemberWhoDoesNotFollowTheAccount) {
    logIn(false);
    open();
    ASSERT_TRUE(driver().tap(form().header()->containView()));
    runFor(MXPopover::kMoveDuration + 0.1);
    EXPECT_TRUE(driver().findByText("关注微信公众号\"Tovika会员之家\"即可使用微信提现"));
    screenshot("earnings-withdrawal-type-popup");
    driver().tap(driver().findByText("微信"));
    runFor(MXPopover::kFadeOutDuration + 0.1);
    // Tapping the closed choice leaves the type at 1 instead of switching to it.
    EXPECT_EQ(form().currentTypeItem().type, 1u);
}

TEST_F(CashVCTest, TheNoticeIsTheConfiguredOneUnlessBlank) {
    // A notice of spaces only counts as blank, so the built-in notice is shown, checked by its
    // first line and a later rule. Any other text is shown exactly as configured.
    for (const char* configured : {"   ", "提现说明：每周一处理"}) {
        PBConfig config;
        config.mutable_viewconfig()->set_cashviewnoticestring(configured);
        MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
        logIn();
        open();
        const std::string shown = form().footer()->tipsLabel()->attributedText()->string();
        if (std::string(configured) == "   ") {
            EXPECT_EQ(shown.rfind("1.目前支持微信红包和支付宝两种方式提现\n", 0), 0u) << shown;
            EXPECT_NE(shown.find("5.最低提现为30元"), std::string::npos);
        } else {
            EXPECT_EQ(shown, configured);
        }
    }
}

// The footer is sized for the notice, and the notice is drawn as tall as it was measured: a long one
// shows to its last line as the form scrolls.
TEST_F(CashVCTest, ANoticeOfAHundredLinesShowsWholeInTheFooter) {
    std::string notice = "1.提现说明：每周一处理";
    for (int i = 2; i <= 100; ++i) notice += "\n" + std::to_string(i) + ".提现说明：每周一处理";
    PBConfig config;
    config.mutable_viewconfig()->set_cashviewnoticestring(notice);
    MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
    logIn();
    open();
    const ui::Label& label = *form().footer()->tipsLabel();
    // Lays out the displayed text at the label's width with the label's defaults, as drawing does,
    // so the result can be compared with the label's frame.
    const gfx::TextLayout& drawn =
        label.textLayouts().layout(label.displayedText(), label.layoutDefaults(), label.bounds().width(), 0);
    EXPECT_FALSE(drawn.isTruncated());
    EXPECT_EQ(drawn.visualLines().back(), "100.提现说明：每周一处理");
    EXPECT_NEAR(drawn.size().height, label.frame().height(), 1) << "measured as drawn";
    EXPECT_LE(label.frame().maxY(), form().footer()->bounds().height());
    // Scrolls to the very end: the content height minus the visible height plus the bottom inset.
    formTable().setContentOffset({0, formTable().contentSize().height - formTable().bounds().height() +
                                         formTable().contentInset().bottom});
    screenshot("earnings-withdrawal-hundred-line-notice-end");
}

TEST_F(CashVCTest, RecordsShowTheStoredListThenTheServersAndAFailureKeepsThem) {
    logIn();
    PBCashRecordList stored;
    *stored.add_recordarray() = record(30, 1, 1, 1);
    // One stored record is placed in the file cache, so the screen has rows to show before the
    // server answers.
    setScrambledMessage(&stored, MMoney::userCashRecordsCacheKey(), TVKCacheTypeFile);
    // held() keeps the answer back until it is released, so the stored list can be checked first.
    server.answer(kCashRecordsPath,
                  recordsReply({record(50, 3, 1, 1), record(100, 2, 2, 2), record(30, 0, 5, 3)}).held());
    cash = std::make_shared<CashVC>();
    cash->setCntPage(1);
    show(cash);
    runFor(1);
    EXPECT_EQ(cash->cashMenuView()->selectedIndex(), 1);
    // Page 1 is the records tab, reached by scrolling one page width across.
    EXPECT_EQ(cash->scrollView()->contentOffset().x, cash->scrollView()->frame().size.width);
    EXPECT_FALSE(form().applyCashParams().has_money()) << "the form exists too";
    auto& list = *cash->cashRecordView();
    ASSERT_EQ(list.elements().size(), 1u) << "the stored list first";

    // Waits until the record request is held, then releases it so the three server records replace
    // the stored one.
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kCashRecordsPath) == 1; }));
    server.releaseAll();
    runUntil([&] { return list.elements().size() == 3; });
    ASSERT_EQ(list.elements().size(), 3u);
    auto& table = *list.tableView();
    table.layoutIfNeeded();
    struct Expect {
        const char* status;
        const char* statusColour;
        const char* type;
        const char* background;
    };
    // Rows keep the server's order. Statuses 3, 2 and 0 give these texts and colours, type 1 shows
    // Alipay while types 2 and 5 show WeChat, and rows alternate between two backgrounds.
    const Expect expected[] = {{"审核不通过", "ff7f00", "支付宝", "ffffff"},
                               {"审核通过", "7bb93e", "微信", "f1f3f7"},
                               {"提交审核", "ff7f00", "微信", "ffffff"}};
    for (int r = 0; r < 3; ++r) {
        auto cell = std::dynamic_pointer_cast<CashRecordCell>(table.cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->statusLabel()->text(), expected[r].status);
        EXPECT_EQ(cell->statusLabel()->textColor(), colorWithHexString(expected[r].statusColour));
        EXPECT_EQ(cell->cashType()->text(), expected[r].type);
        EXPECT_EQ(cell->contentView()->backgroundColor(), colorWithHexString(expected[r].background));
    }
    screenshot("earnings-cash-records");

    // A failing pull keeps the rows and says nothing; an empty answer empties the list.
    server.answer(kCashRecordsPath, envelopeWith(-1, "服务器错误"));
    list.getCashRecords();
    // Waits for the second request, then allows a second for the failure to be handled before
    // checking.
    ASSERT_TRUE(runUntil([&] { return server.requestCount(kCashRecordsPath) == 2; }));
    runFor(1);
    EXPECT_EQ(list.elements().size(), 3u);
    EXPECT_EQ(hubText(), "");
    server.answer(kCashRecordsPath, recordsReply({}));
    // Pulling past the top starts the refresh that fetches the empty answer.
    table.pullBeyondTop(120);
    ASSERT_TRUE(runUntil([&] { return list.elements().empty(); }));

    // The menu's first tab brings the form back.
    driver().tap(cash->cashMenuView()->buttons()[0].get());
    runFor(1);
    EXPECT_EQ(cash->currentPage(), 0);
    EXPECT_EQ(cash->scrollView()->contentOffset().x, 0);
}

}  // namespace
}  // namespace tvk
