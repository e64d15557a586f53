/*
 * Builds the plain and styled texts the shopping screens show from the server's item, detail and
 * order records. Every composed money text goes through shownAmount, so all of them agree on when
 * a currency sign appears. The steps and requirements each arrive as one string, which
 * numberedLines splits into numbered lines. itemInfos gathers the sections that have something to
 * show, always in the order steps, requirements, keywords.
 */
#include "shopping/ShoppingDisplayTexts.h"

#include <cmath>
#include <utility>

#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "platform/gfx/HTMLReader.h"
#include "proto/ShoppingValues.h"

namespace tvk {

namespace {

// The separator between lines of the steps and requirement texts; every occurrence starts a new
// line.
constexpr const char* kLineSeparator = "_||_";

// Dereferences the parse result without a check, so callers pass only fixed colour literals.
gfx::Color hexColor(const char* hex) { return *gfx::Color::fromHexString(hex); }

// One run in the system font at the given size and colour; the styled texts are built by appending
// such runs.
gfx::TextRun run(std::string text, double size, const char* hex) {
    gfx::TextAttributes attributes;
    attributes.font = gfx::Font::systemFont(size);
    attributes.color = hexColor(hex);
    return gfx::TextRun::make(std::move(text), attributes);
}

// The amount a composed text shows after its currency sign: "0" for zero, and nothing at all (neither
// sign nor amount) for an amount that is not a finite sum of zero or more, which would tell the member
// a wrong figure.
std::optional<std::string> shownAmount(float amount) {
    // For example -0.5 or NaN gives nothing, so the caller drops the currency sign as well.
    if (!std::isfinite(amount) || amount < 0) return std::nullopt;
    // moneyStringFromValue gives nothing for zero, so an amount of 0 shows as "0" rather than
    // leaving a gap after the sign.
    return moneyStringFromValue(amount).value_or("0");
}

// As the server's amounts are floats, so is their sum.
float backAmount(const PBShoppingItemBaseInfo& info) { return info.price() + info.commission(); }

// The label, then the sign and the amount when there is one to show.
std::string labelled(const char* label, float amount, const char* sign = "￥", const char* unit = "") {
    const auto money = shownAmount(amount);
    // For example a price of 12.5 gives "下单￥12.5", while a price of -1 gives "下单" alone.
    return money ? std::string(label) + sign + *money + unit : std::string(label);
}

// Question-and-answer tasks pay a reward instead of refunding a purchase, so several texts switch
// their wording on this.
bool isAnswerTask(const PBShoppingItemBaseInfo& info) { return info.type() == ShoppingItemTypeAnswer; }

std::optional<OShoppingItemInfo::Texts> numberedLines(const std::string& text) {
    // A blank text gives nothing rather than a single empty line numbered 1.
    if (isEmptyString(text)) return std::nullopt;
    OShoppingItemInfo::Texts lines;
    const std::string separator = kLineSeparator;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        OShoppingItemText line;
        // Empty pieces are kept: "a_||_b_||_" gives "a", "b" and "" numbered 1, 2 and 3, the last
        // because the search from index 10 finds no separator.
        line.text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.numString = base::format("%d", static_cast<int>(lines.size()) + 1);
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + separator.size();
    }
    return lines;
}

}  // namespace

// Unlike the composed texts, these three pass on moneyStringFromValue's absence for zero or less,
// with no "0" fallback.
std::optional<std::string> commissionString(const PBShoppingItemBaseInfo& info) {
    return moneyStringFromValue(info.commission());
}

std::optional<std::string> priceString(const PBShoppingItemBaseInfo& info) {
    return moneyStringFromValue(info.price());
}

std::optional<std::string> backString(const PBShoppingItemBaseInfo& info) {
    return moneyStringFromValue(backAmount(info));
}

std::string orderPriceString(const PBShoppingItemBaseInfo& info) { return labelled("下单", info.price()); }

std::string paybackString(const PBShoppingItemBaseInfo& info) { return labelled("返还", backAmount(info)); }

std::string detailOrderPriceString(const PBShoppingItemBaseInfo& info) {
    return labelled("", info.price()) + "\n下单金额";
}

std::string detailPaybackString(const PBShoppingItemBaseInfo& info) {
    return labelled("", backAmount(info)) + "\n返还金额";
}

std::string amountString(const PBShoppingItemBaseInfo& info) {
    return base::format("剩%d/%d份", info.stock(), info.count());
}

gfx::AttributedString commissionAttributeString(const PBShoppingItemBaseInfo& info) {
    gfx::AttributedString text;
    const char* label = isAnswerTask(info) ? "奖励" : "佣金";
    const auto money = shownAmount(info.commission());
    // The sign is part of the small label run, so when there is no amount to show the label stands
    // alone, without a trailing sign.
    text.append(run(money ? std::string(label) + "￥" : std::string(label), 12, "#f54200"));
    if (money) text.append(run(*money, 18, "#f54200"));
    return text;
}

gfx::AttributedString priceAttributeString(const PBShoppingItemBaseInfo& info) {
    gfx::AttributedString text;
    text.append(run("价值", 12, "#929292"));
    // Here the label is always shown in grey, while the sign and the amount appear only together,
    // both in blue.
    if (const auto money = shownAmount(info.price())) {
        text.append(run("￥", 12, "#00a2ff"));
        text.append(run(*money, 18, "#00a2ff"));
    }
    return text;
}

std::string orderListPriceString(const PBShoppingItemBaseInfo& info) {
    // Here the yuan after the amount is the currency sign.
    if (isAnswerTask(info)) return labelled("奖励", info.commission(), "", "元");
    return labelled("下单", info.price(), "", "元") + "，" + labelled("返还", backAmount(info), "", "元");
}

gfx::AttributedString shopString(const PBShoppingItemMoreInfo& info) {
    gfx::AttributedString text;
    text.append(run("搜索后，核对店铺 ", 15, "#333333"));
    text.append(run(info.shopname(), 15, "#FF7F00"));
    text.append(run(" 找到该店铺商品去下单！\n商家联系QQ：", 15, "#333333"));
    text.append(run(info.qq(), 15, "#FF7F00"));
    return text;
}

gfx::AttributedString moreAttributeString(const PBShoppingItemMoreInfo& info) {
    // Blank requirements show "无", so the section is never empty.
    const std::string requirements = isEmptyString(info.requirements()) ? "无" : info.requirements();
    std::string html;
    // The server's text is text, not markup: only the line breaks become tags.
    for (char c : requirements) {
        switch (c) {
            case '\n':
                // Each newline becomes a break-tag pair, and &, < and > are escaped, so the HTML
                // reader finds no tags coming from the server's text.
                html += "</br><br>";
                break;
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            default:
                html += c;
        }
    }
    gfx::HTMLReaderOptions options;
    options.defaultFontSize = 15;
    options.defaultTextColor = hexColor("#666666");
    options.lineHeightMultiple = 2;
    return gfx::attributedStringFromHTML(html, options);
}

std::string tipsString(const PBShoppingItemOrderInfo& info) {
    switch (info.orderstatus()) {
        case ShoppingOrderStatusReviewing:
            return "审核通过后我们将短信通知您!";
        case ShoppingOrderStatusOperating:
            return "尽快去下单，然后来这里填写订单";
        case ShoppingOrderStatusConfirming:
            return "正在等待返款中";
        case ShoppingOrderStatusDone:
            return "订单已返款";
        case ShoppingOrderStatusNotPass:
            return "此订单未通过商家审核";
        case ShoppingOrderStatusTimeout:
            return "此订单已过期";
        default:
            // Any status without a fixed tip falls back to the server's own status text.
            return info.orderstatusstring();
    }
}

std::vector<OShoppingItemInfo> itemInfos(const PBShoppingItemDetailInfo& detail) {
    std::vector<OShoppingItemInfo> sections;
    // A builder that gives nothing, or an empty list, adds no section, so the detail screen never
    // shows an empty heading.
    if (auto steps = makeMissionSteps(detail); steps && !steps->empty())
        sections.push_back({OShoppingItemInfoTypeStep, "试用流程", std::move(*steps)});
    if (auto requirements = makeRequirements(detail); requirements && !requirements->empty())
        sections.push_back({OShoppingItemInfoTypeRequirement, "下单要求", std::move(*requirements)});
    if (auto keywords = makeKeywordInfos(detail); keywords && !keywords->empty())
        sections.push_back({OShoppingItemInfoTypeKeyword, "请选择任意关键词搜索商品", std::move(*keywords)});
    return sections;
}

std::optional<OShoppingItemInfo::Texts> makeMissionSteps(const PBShoppingItemDetailInfo& detail) {
    return numberedLines(detail.missionstep());
}

std::optional<OShoppingItemInfo::Texts> makeRequirements(const PBShoppingItemDetailInfo& detail) {
    return numberedLines(detail.missionrequire());
}

std::optional<OShoppingItemInfo::KeywordInfos> makeKeywordInfos(const PBShoppingItemDetailInfo& detail) {
    const auto& all = detail.moreinfo().keywordinfoarray();
    // When the item has keyword infos but every keyword is blank, the result is an empty list,
    // which itemInfos then skips.
    if (all.empty()) return std::nullopt;
    OShoppingItemInfo::KeywordInfos shown;
    for (const auto& keyword : all) {
        if (!isEmptyString(keyword.keyword())) shown.push_back(keyword);
    }
    return shown;
}

std::string unapplyTips(const PBShoppingItemDetailInfo& detail) {
    // Answer tasks promise the answer steps once the member gets a place; other tasks promise the
    // order details once the merchant approves.
    return isAnswerTask(detail.baseinfo()) ? "抢到资格后可查看到答案搜索步骤" : "商家审核通过后显示下单详情";
}

std::string submitPlaceholder(const PBShoppingItemDetailInfo& detail) {
    return isAnswerTask(detail.baseinfo()) ? "输入答案" : "填写单号";
}

std::string applyCountString(const PBShoppingItemDetailInfo& detail) {
    // Each count fills the number line above its label on the detail screen.
    return base::format("%d\n申请人数", detail.applycount());
}

std::string confirmCountString(const PBShoppingItemDetailInfo& detail) {
    return base::format("%d\n审批人数", detail.confirmcount());
}

std::string finishCountString(const PBShoppingItemDetailInfo& detail) {
    return base::format("%d\n完成人数", detail.finishcount());
}

}  // namespace tvk
