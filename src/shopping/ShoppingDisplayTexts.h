#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/AttributedString.h"
#include "proto/Shopping.pb.h"
#include "shopping/OShoppingItemInfo.h"

namespace tvk {

// Texts the shop, item detail and order screens show, worked out on every call. A screen that must
// keep what it first showed holds the result beside the record: the detail screen keeps the sections
// of the detail it received, so storing an application's shop details into that detail later does not
// change them.
//
// Money texts are those of moneyStringFromValue (short, exact to the fen), and there is none for an
// amount of zero or less. The composed texts show zero as "0" rather than leave a gap after the currency
// sign; an amount that is negative or no finite number shows its label alone, without sign or amount.

std::optional<std::string> commissionString(const PBShoppingItemBaseInfo& info);
std::optional<std::string> priceString(const PBShoppingItemBaseInfo& info);
// What the member gets back: the price and the commission, summed as the floats they are.
std::optional<std::string> backString(const PBShoppingItemBaseInfo& info);
std::string orderPriceString(const PBShoppingItemBaseInfo& info);        // "下单￥12.5"
std::string paybackString(const PBShoppingItemBaseInfo& info);           // "返还￥15.5"
std::string detailOrderPriceString(const PBShoppingItemBaseInfo& info);  // "￥12.5\n下单金额"
std::string detailPaybackString(const PBShoppingItemBaseInfo& info);     // "￥15.5\n返还金额"
std::string amountString(const PBShoppingItemBaseInfo& info);            // "剩4/20份": stock of count
// "佣金￥" ("奖励￥" for a question-and-answer task) in 12 pt, the commission in 18 pt, both orange red.
gfx::AttributedString commissionAttributeString(const PBShoppingItemBaseInfo& info);
// "价值" in grey 12 pt, "￥" in blue 12 pt, the price in blue 18 pt.
gfx::AttributedString priceAttributeString(const PBShoppingItemBaseInfo& info);
// The order row: "奖励3元" for a question-and-answer task, else "下单12.5元，返还15.5元".
std::string orderListPriceString(const PBShoppingItemBaseInfo& info);

// Where to find the item: the shop name and the merchant's QQ number stand out, 15 pt.
gfx::AttributedString shopString(const PBShoppingItemMoreInfo& info);
// The requirements (or "无" when blank) as HTML, one line per line, 15 pt grey at double line height.
gfx::AttributedString moreAttributeString(const PBShoppingItemMoreInfo& info);

// The fixed tip of each order status; the server's status text for any other status.
std::string tipsString(const PBShoppingItemOrderInfo& info);

// The sections of the detail that have something to show: steps, requirements, keywords.
std::vector<OShoppingItemInfo> itemInfos(const PBShoppingItemDetailInfo& detail);
// The lines of the steps, or of the requirements, split at "_||_" with empty pieces kept; nothing
// when the text is blank.
std::optional<OShoppingItemInfo::Texts> makeMissionSteps(const PBShoppingItemDetailInfo& detail);
std::optional<OShoppingItemInfo::Texts> makeRequirements(const PBShoppingItemDetailInfo& detail);
// The keyword infos with a keyword to show; nothing when the item has no keyword infos at all.
std::optional<OShoppingItemInfo::KeywordInfos> makeKeywordInfos(const PBShoppingItemDetailInfo& detail);
std::string unapplyTips(const PBShoppingItemDetailInfo& detail);
std::string submitPlaceholder(const PBShoppingItemDetailInfo& detail);
std::string applyCountString(const PBShoppingItemDetailInfo& detail);    // "%d\n申请人数"
std::string confirmCountString(const PBShoppingItemDetailInfo& detail);  // "%d\n审批人数"
std::string finishCountString(const PBShoppingItemDetailInfo& detail);   // "%d\n完成人数"

}  // namespace tvk
