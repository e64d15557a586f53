/*
 * Checks the helpers that turn shopping protobuf messages into display text: plain money, stock
 * and count strings, styled runs for commission, price, shop and requirement text, order status
 * tips, numbered step lists, filtered keyword lists and the ordered detail sections. Each test
 * sets fields on a message by hand, calls one helper and compares the exact string, run list or
 * section list it returns. Table-driven cases push zero, negative, infinite and NaN amounts, float
 * rounding, blank or markup-laden server text and unknown status codes through the same calls.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "proto/ShoppingValues.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using gfx::Color;
using gfx::Font;

// Sets only price, commission and type; every other field keeps its protobuf default, so the money
// helpers see nothing else.
PBShoppingItemBaseInfo makeItem(float price, float commission, int32_t type) {
    PBShoppingItemBaseInfo item;
    item.set_price(price);
    item.set_commission(commission);
    item.set_type(type);
    return item;
}

// Dereferences the optional from fromHexString without a check, so every literal passed here must
// parse as a colour.
Color hex(const char* text) { return *Color::fromHexString(text); }

// One expected run of styled text: its characters, the point size of the system font it must use,
// and its colour.
struct RunLook {
    std::string text;
    double size;
    Color color;
};

// The run count is asserted first so the loop never indexes past either list; on a count mismatch
// the whole string is printed, and each per-run check streams its index so a failure names the
// run. A run in any font other than the system font at the given size fails.
void expectRuns(const gfx::AttributedString& styled, const std::vector<RunLook>& expected) {
    ASSERT_EQ(styled.runs().size(), expected.size()) << styled.string();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& run = styled.runs()[i];
        EXPECT_EQ(run.text, expected[i].text) << i;
        EXPECT_EQ(run.font, Font::systemFont(expected[i].size)) << i;
        EXPECT_EQ(run.color, expected[i].color) << i;
    }
}

// Projects lines onto their text, in order, so a whole list compares with one vector equality.
std::vector<std::string> texts(const OShoppingItemInfo::Texts& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) result.push_back(line.text);
    return result;
}

// Same projection for the number string shown beside each line.
std::vector<std::string> numbers(const OShoppingItemInfo::Texts& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) result.push_back(line.numString);
    return result;
}

class ShoppingDisplayTextsTest : public testsupport::TestEnvironment {};

// Payback is price plus commission, so 12.5 and 3 give 15.5 for both commission and answer items.
// The order list line differs by type: an answer item shows only its commission as a reward, and a
// free item with no commission pays back its whole price.
TEST_F(ShoppingDisplayTextsTest, MoneyTextsOfAnItem) {
    struct Case {
        float price;
        float commission;
        int32_t type;
        std::string orderPrice;
        std::string payback;
        std::string detailOrderPrice;
        std::string detailPayback;
        std::string orderList;
    };
    // Float limits drive the edge rows. kMaxText is the full decimal expansion of the largest
    // float, so amounts must print in fixed notation with every digit. In the kMax row the price
    // prints, but price plus commission overflows to infinity, so the payback texts fall back to
    // their bare labels.
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::string kMaxText = "340282346638528859811704183484516925440";
    const Case cases[] = {
        {12.5f, 3, ShoppingItemTypeCommission, "下单￥12.5", "返还￥15.5", "￥12.5\n下单金额",
         "￥15.5\n返还金额", "下单12.5元，返还15.5元"},
        {12.5f, 3, ShoppingItemTypeAnswer, "下单￥12.5", "返还￥15.5", "￥12.5\n下单金额", "￥15.5\n返还金额",
         "奖励3元"},
        {99, 0, ShoppingItemTypeFree, "下单￥99", "返还￥99", "￥99\n下单金额", "￥99\n返还金额",
         "下单99元，返还99元"},
        // Zero reads as 0 rather than leave the currency sign alone.
        {0, 0, ShoppingItemTypeCommission, "下单￥0", "返还￥0", "￥0\n下单金额", "￥0\n返还金额",
         "下单0元，返还0元"},
        // The total is summed in float, as the amounts are: the half fen beyond float's reach goes.
        {16777216, 0.5f, ShoppingItemTypeCommission, "下单￥16777216", "返还￥16777216",
         "￥16777216\n下单金额", "￥16777216\n返还金额", "下单16777216元，返还16777216元"},
        // An amount that is negative or no finite number shows its label without sign or amount.
        {0, -1, ShoppingItemTypeAnswer, "下单￥0", "返还", "￥0\n下单金额", "\n返还金额", "奖励"},
        {12.5f, -1, ShoppingItemTypeCommission, "下单￥12.5", "返还￥11.5", "￥12.5\n下单金额",
         "￥11.5\n返还金额", "下单12.5元，返还11.5元"},
        {-2, 1, ShoppingItemTypeCommission, "下单", "返还", "\n下单金额", "\n返还金额", "下单，返还"},
        {kMax, kMax, ShoppingItemTypeCommission, "下单￥" + kMaxText, "返还", "￥" + kMaxText + "\n下单金额",
         "\n返还金额", "下单" + kMaxText + "元，返还"},
        {kInfinity, 3, ShoppingItemTypeCommission, "下单", "返还", "\n下单金额", "\n返还金额", "下单，返还"},
        {kNaN, 3, ShoppingItemTypeCommission, "下单", "返还", "\n下单金额", "\n返还金额", "下单，返还"},
        {12.5f, -kInfinity, ShoppingItemTypeCommission, "下单￥12.5", "返还", "￥12.5\n下单金额",
         "\n返还金额", "下单12.5元，返还"},
        {12.5f, kNaN, ShoppingItemTypeAnswer, "下单￥12.5", "返还", "￥12.5\n下单金额", "\n返还金额", "奖励"},
    };
    // A negative commission hides the payback only when the sum itself is bad: 12.5 plus -1 still
    // shows 11.5, while the answer item's reward line drops to its label because the commission
    // alone is negative. SCOPED_TRACE names the inputs so a failure in the five checks says which
    // row it came from.
    for (const auto& c : cases) {
        const auto item = makeItem(c.price, c.commission, c.type);
        SCOPED_TRACE(::testing::Message() << c.price << " + " << c.commission << " type " << c.type);
        EXPECT_EQ(orderPriceString(item), c.orderPrice);
        EXPECT_EQ(paybackString(item), c.payback);
        EXPECT_EQ(detailOrderPriceString(item), c.detailOrderPrice);
        EXPECT_EQ(detailPaybackString(item), c.detailPayback);
        EXPECT_EQ(orderListPriceString(item), c.orderList);
    }
    // For a free item with zero amounts the optional helpers return nullopt, while the string
    // helpers above render the same zeros as ￥0.
    const auto free = makeItem(0, 0, ShoppingItemTypeFree);
    EXPECT_EQ(priceString(free), std::nullopt);
    EXPECT_EQ(commissionString(free), std::nullopt);
    EXPECT_EQ(backString(free), std::nullopt);
}

// Stock comes first and count second: stock 4 and count 20 read as 剩4/20份.
TEST_F(ShoppingDisplayTextsTest, CopiesLeftOfTotal) {
    PBShoppingItemBaseInfo item;
    item.set_stock(4);
    item.set_count(20);
    EXPECT_EQ(amountString(item), "剩4/20份");
}

// The commission label is 佣金 for commission and free items and 奖励 for answer items. Label and ￥
// share one 12-point run, and the amount gets an 18-point run in the same colour.
TEST_F(ShoppingDisplayTextsTest, CommissionAndPriceStyledTexts) {
    const Color red = hex("#f54200");
    expectRuns(commissionAttributeString(makeItem(12.5f, 3, ShoppingItemTypeCommission)),
               {{"佣金￥", 12, red}, {"3", 18, red}});
    expectRuns(commissionAttributeString(makeItem(12.5f, 3, ShoppingItemTypeAnswer)),
               {{"奖励￥", 12, red}, {"3", 18, red}});
    expectRuns(commissionAttributeString(makeItem(12.5f, 0, ShoppingItemTypeFree)),
               {{"佣金￥", 12, red}, {"0", 18, red}});
    // An amount that is negative or no finite number keeps the label alone.
    for (float bad :
         {-3.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // With a bad commission the whole result is one 12-point label run, with no ￥ and no
        // amount.
        expectRuns(commissionAttributeString(makeItem(12.5f, bad, ShoppingItemTypeAnswer)),
                   {{"奖励", 12, red}});
        // A bad price likewise leaves only the grey 价值 label run.
        expectRuns(priceAttributeString(makeItem(bad, 3, ShoppingItemTypeFree)),
                   {{"价值", 12, hex("#929292")}});
    }

    const Color blue = hex("#00a2ff");
    // A good price splits into three runs: the grey label, a 12-point ￥ and an 18-point amount,
    // with ￥ and amount in the second colour. A price of zero still shows its ￥ and 0.
    expectRuns(priceAttributeString(makeItem(12.5f, 3, ShoppingItemTypeFree)),
               {{"价值", 12, hex("#929292")}, {"￥", 12, blue}, {"12.5", 18, blue}});
    expectRuns(priceAttributeString(makeItem(0, 0, ShoppingItemTypeFree)),
               {{"价值", 12, hex("#929292")}, {"￥", 12, blue}, {"0", 18, blue}});
}

// Four 15-point runs alternate text and accent colours, so the shop name and the QQ number are the
// two highlighted pieces; the fixed phrases between them carry the spaces and the line break.
TEST_F(ShoppingDisplayTextsTest, ShopTextHighlightsTheShopAndTheContact) {
    PBShoppingItemMoreInfo info;
    info.set_shopname("好店");
    info.set_qq("10001");
    const Color text = hex("#333333");
    const Color accent = hex("#FF7F00");
    expectRuns(shopString(info), {{"搜索后，核对店铺 ", 15, text},
                                  {"好店", 15, accent},
                                  {" 找到该店铺商品去下单！\n商家联系QQ：", 15, text},
                                  {"10001", 15, accent}});
}

// Each newline in the requirements becomes a blank line between entries, and empty or
// whitespace-only text shows 无. Style is read at the last character, which exists in every case
// because blank input still shows 无: 15-point system font, #666666, and a paragraph style with
// line height multiple 2.
TEST_F(ShoppingDisplayTextsTest, RequirementsShowAsTypedWithALineBreakPerLine) {
    struct Case {
        const char* requirements;
        const char* shown;
    };
    const Case cases[] = {
        {"好评五星\n晒图", "好评五星\n\n晒图"},
        {"  \t", "无"},
        {"", "无"},
        // The server's text shows as typed: markup in it is not read.
        {"<b>收货</b>后好评", "<b>收货</b>后好评"},
        {"满100&减20 <img src=x>", "满100&减20 <img src=x>"},
        {"&lt;不是标签&gt;", "&lt;不是标签&gt;"},
    };
    for (const auto& c : cases) {
        PBShoppingItemMoreInfo info;
        info.set_requirements(c.requirements);
        const auto styled = moreAttributeString(info);
        EXPECT_EQ(styled.string(), c.shown) << c.requirements;
        const auto look = styled.attributesAt(styled.length() - 1);
        EXPECT_EQ(look.font, Font::systemFont(15));
        EXPECT_EQ(look.color, hex("#666666"));
        ASSERT_TRUE(look.paragraphStyle);
        EXPECT_EQ(look.paragraphStyle->lineHeightMultiple, 2);
    }
}

// Each of the six known statuses maps to a fixed tip whatever the server sends; 5 and 0 are not
// among them and fall back to the server's orderstatusstring.
TEST_F(ShoppingDisplayTextsTest, TipOfEachOrderStatus) {
    const std::pair<int32_t, const char*> cases[] = {
        {ShoppingOrderStatusReviewing, "审核通过后我们将短信通知您!"},
        {ShoppingOrderStatusOperating, "尽快去下单，然后来这里填写订单"},
        {ShoppingOrderStatusConfirming, "正在等待返款中"},
        {ShoppingOrderStatusDone, "订单已返款"},
        {ShoppingOrderStatusNotPass, "此订单未通过商家审核"},
        {ShoppingOrderStatusTimeout, "此订单已过期"},
        {5, "服务器的状态"},
        {0, "服务器的状态"},
    };
    for (const auto& [status, tip] : cases) {
        PBShoppingItemOrderInfo info;
        info.set_orderstatus(status);
        info.set_orderstatusstring("服务器的状态");
        EXPECT_EQ(tipsString(info), tip) << status;
    }
}

// Text splits on the exact four-character delimiter _||_: two delimiters in a row leave an empty
// piece, a trailing one leaves an empty last piece, and the partial _| splits nothing. Lines are
// numbered from 1 as strings and start with a text height of 0.
TEST_F(ShoppingDisplayTextsTest, NumberedLinesKeepEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"搜索商品_||_下单付款", {"搜索商品", "下单付款"}},
        {"一_||__||_三", {"一", "", "三"}},
        {"一_||_", {"一", ""}},
        {"只有一步", {"只有一步"}},
        {"a_|b", {"a_|b"}},
    };
    for (const auto& c : cases) {
        PBShoppingItemDetailInfo detail;
        detail.set_missionstep(c.text);
        // The same text goes into both fields, so one expectation checks the step builder and the
        // requirement builder alike.
        detail.set_missionrequire(c.text);
        for (const auto& lines : {makeMissionSteps(detail), makeRequirements(detail)}) {
            ASSERT_TRUE(lines) << c.text;
            EXPECT_EQ(texts(*lines), c.lines) << c.text;
            std::vector<std::string> expectedNumbers;
            for (size_t i = 1; i <= c.lines.size(); ++i) expectedNumbers.push_back(std::to_string(i));
            EXPECT_EQ(numbers(*lines), expectedNumbers) << c.text;
            for (const auto& line : *lines) EXPECT_EQ(line.textHeight, 0);
        }
    }
    // Whitespace-only steps give nullopt, and the requirement field, left unset here, gives
    // nullopt as well.
    PBShoppingItemDetailInfo blank;
    blank.set_missionstep(" \t ");
    EXPECT_EQ(makeMissionSteps(blank), std::nullopt);
    EXPECT_EQ(makeRequirements(blank), std::nullopt);
}

PBShoppingItemKeywordInfo makeKeyword(const char* keyword, const char* order) {
    PBShoppingItemKeywordInfo info;
    info.set_keyword(keyword);
    info.set_order(order);
    return info;
}

// No moreinfo at all gives an absent list. Once keywords exist, those whose keyword is only
// whitespace are dropped while the rest keep their order and their order field, and the detail's
// own array still holds three entries. If every keyword is blank the result is present but empty,
// and itemInfos then builds no section from it.
TEST_F(ShoppingDisplayTextsTest, KeywordsWithoutTextAreLeftOutOfTheSection) {
    PBShoppingItemDetailInfo detail;
    EXPECT_FALSE(makeKeywordInfos(detail)) << "no shop details yet";

    auto* more = detail.mutable_moreinfo();
    *more->add_keywordinfoarray() = makeKeyword("连衣裙", "销量");
    *more->add_keywordinfoarray() = makeKeyword(" ", "价格");
    *more->add_keywordinfoarray() = makeKeyword("夏季新款", "综合");
    auto shown = makeKeywordInfos(detail);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 2u);
    EXPECT_EQ((*shown)[0].keyword(), "连衣裙");
    EXPECT_EQ((*shown)[1].keyword(), "夏季新款");
    EXPECT_EQ((*shown)[1].order(), "综合");
    EXPECT_EQ(detail.moreinfo().keywordinfoarray_size(), 3) << "the detail keeps its own list";

    PBShoppingItemDetailInfo allBlank;
    *allBlank.mutable_moreinfo()->add_keywordinfoarray() = makeKeyword("\t", "销量");
    auto none = makeKeywordInfos(allBlank);
    ASSERT_TRUE(none) << "a list, though empty";
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(itemInfos(allBlank).empty());
}

// itemInfos returns a section only for content that exists, in the order steps, requirements,
// keywords. Each section's infos variant holds Texts for the first two kinds and KeywordInfos for
// the last, which std::get checks.
TEST_F(ShoppingDisplayTextsTest, SectionsInOrderAndOnlyWithSomethingToShow) {
    PBShoppingItemDetailInfo detail;
    EXPECT_TRUE(itemInfos(detail).empty());

    detail.set_missionrequire("好评");
    *detail.mutable_moreinfo()->add_keywordinfoarray() = makeKeyword("连衣裙", "销量");
    auto sections = itemInfos(detail);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].type, OShoppingItemInfoTypeRequirement);
    EXPECT_EQ(sections[0].title, "下单要求");
    EXPECT_EQ(texts(std::get<OShoppingItemInfo::Texts>(sections[0].infos)), std::vector<std::string>{"好评"});
    EXPECT_EQ(sections[1].type, OShoppingItemInfoTypeKeyword);
    EXPECT_EQ(sections[1].title, "请选择任意关键词搜索商品");
    EXPECT_EQ(std::get<OShoppingItemInfo::KeywordInfos>(sections[1].infos).size(), 1u);

    detail.set_missionstep("搜索_||_下单");
    sections = itemInfos(detail);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].type, OShoppingItemInfoTypeStep);
    EXPECT_EQ(sections[0].title, "试用流程");
    EXPECT_EQ(std::get<OShoppingItemInfo::Texts>(sections[0].infos).size(), 2u);
    EXPECT_EQ(sections[1].type, OShoppingItemInfoTypeRequirement);
    EXPECT_EQ(sections[2].type, OShoppingItemInfoTypeKeyword);
}

// Free and commission items share the tip and the placeholder; only answer items get their own.
// Each count string is the number, a newline and a label, and the unset finish count shows 0.
TEST_F(ShoppingDisplayTextsTest, DetailTextsByItemType) {
    struct Case {
        int32_t type;
        const char* tips;
        const char* placeholder;
    };
    const Case cases[] = {
        {ShoppingItemTypeFree, "商家审核通过后显示下单详情", "填写单号"},
        {ShoppingItemTypeCommission, "商家审核通过后显示下单详情", "填写单号"},
        {ShoppingItemTypeAnswer, "抢到资格后可查看到答案搜索步骤", "输入答案"},
    };
    for (const auto& c : cases) {
        PBShoppingItemDetailInfo detail;
        detail.mutable_baseinfo()->set_type(c.type);
        EXPECT_EQ(unapplyTips(detail), c.tips) << c.type;
        EXPECT_EQ(submitPlaceholder(detail), c.placeholder) << c.type;
    }

    PBShoppingItemDetailInfo detail;
    detail.set_applycount(120);
    detail.set_confirmcount(30);
    EXPECT_EQ(applyCountString(detail), "120\n申请人数");
    EXPECT_EQ(confirmCountString(detail), "30\n审批人数");
    EXPECT_EQ(finishCountString(detail), "0\n完成人数");
}

}  // namespace
}  // namespace tvk
