/*
 * Handlers for the shopping calls: buyer accounts, item lists and details, applying for an item
 * and moving its order along, and listing orders. Each handler parses its request, finds the
 * member by login where needed, reads or changes the shared SampleWorld and returns an Answer.
 * addShoppingOperations puts them in the operation table by path. An order lives in the member's
 * orders, keyed by item idx. Applying makes it reviewing or operating, submitting makes it
 * confirming, and cancelling removes it. Item stock goes down on apply and back up on cancel.
 */
#include <algorithm>

#include "core/util/StringUtils.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

// Item and order lists are answered 30 entries per page.
constexpr int kPageSize = 30;
// Order statuses in the order they are reached. Reviewing waits for the shop, operating lets the
// member submit and see the shop details, and confirming follows a submitted order number.
constexpr int32_t kReviewing = 1;
constexpr int32_t kOperating = 2;
constexpr int32_t kConfirming = 3;
// Items of this type skip the waiting time and the buyer account check on apply, and are approved
// at once.
constexpr int32_t kAnswerItem = 3;
// The opera values operaItem accepts; any other value is refused.
constexpr int32_t kOperaSubmit = 1;
constexpr int32_t kOperaApply = 2;
constexpr int32_t kOperaCancel = 9;
constexpr int32_t kShopPlatform = 1;
constexpr int32_t kAccountUsable = 1;

// Pages of the given size over a list, page 0 first.
template <class T, class Add>
void addPage(const std::vector<T>& all, int32_t page, Add add) {
    // A negative page is read as 0. Page 2 covers indexes 60 to 89, and a page past the end adds
    // nothing.
    const size_t first = static_cast<size_t>(std::max(0, page)) * kPageSize;
    for (size_t i = first; i < all.size() && i < first + kPageSize; ++i) add(all[i]);
}

Answer buyerAccounts(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    PBBuyerAccountList list;
    for (const auto& account : member->buyerAccounts) *list.add_accountarray() = account;
    return ok(list);
}

Answer addBuyerAccount(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBAddBuyerAccountParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    // Empty, over-long and already added accounts are refused before anything is stored.
    if (tvk::isEmptyString(params.account())) return fail(0, "买家号不能为空");
    if (tooLong(params.account())) return textTooLong();
    for (const auto& account : member->buyerAccounts) {
        if (account.account() == params.account()) return fail(0, "该买家号已添加");
    }
    PBBuyerAccount account;
    // The id comes from the world's counter; deleteBuyerAccount and operaItem's buyerid are
    // matched against it.
    account.set_idx(world.nextId());
    account.set_account(params.account());
    account.set_platform(kShopPlatform);
    account.set_platformstring("网店");
    account.set_addtime(world.now());
    account.set_status(kAccountUsable);
    account.set_statusstring("可用");
    member->buyerAccounts.push_back(account);
    member->user.set_didaddbuyeraccount(true);
    return ok(account);
}

Answer deleteBuyerAccount(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserBuyerAccountParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    auto& accounts = member->buyerAccounts;
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const PBBuyerAccount& a) { return a.idx() == params.idx(); });
    if (it == accounts.end()) return fail(0, "买家号不存在");
    accounts.erase(it);
    // The flag follows whether any account is left, so deleting the last one clears what
    // addBuyerAccount set.
    member->user.set_didaddbuyeraccount(!accounts.empty());
    return ok();
}

Answer items(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetShoppingItemsParams>(request);
    std::vector<PBShoppingItemBaseInfo> ofType;
    // Items are filtered by type in the world's order before paging, so pages count only items of
    // that type.
    for (int32_t idx : world.shoppingItemOrder()) {
        const auto& base = world.shoppingItem(idx)->detail.baseinfo();
        if (base.type() == params.type()) ofType.push_back(base);
    }
    PBShoppingItemBaseInfoList list;
    addPage(ofType, params.page(), [&](const auto& base) { *list.add_infoarray() = base; });
    return ok(list);
}

// The item as the member sees it: with their order, and the shop details once they may place it.
PBShoppingItemDetailInfo detailFor(const ShoppingItem& item, const Member* member) {
    PBShoppingItemDetailInfo detail = item.detail;
    if (!member) return detail;
    // Without an order the plain detail is returned.
    auto order = member->orders.find(detail.baseinfo().idx());
    if (order == member->orders.end()) return detail;
    *detail.mutable_orderinfo() = order->second;
    // The shop details show at operating and confirming alike, because confirming is numbered
    // above operating.
    if (order->second.orderstatus() >= kOperating) *detail.mutable_moreinfo() = item.moreInfo;
    return detail;
}

// Anyone may look at an item; a member with a good login sees their order too.
Answer itemDetail(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserShoppingItemParams>(request);
    const ShoppingItem* item = world.shoppingItem(params.idx());
    if (!item) return fail(0, "商品不存在或已下架");
    const Member* member = nullptr;
    // Login info is optional, but login info that matches no member is answered with a token error
    // rather than ignored.
    if (params.has_logininfo()) {
        member = world.memberWithLogin(params.logininfo());
        if (!member) return tokenError();
    }
    return ok(detailFor(*item, member));
}

// The text comes from the world, so status number and text always change together.
void setStatus(SampleWorld& world, PBShoppingItemOrderInfo& order, int32_t status) {
    order.set_orderstatus(status);
    order.set_orderstatusstring(world.orderStatusText(status));
}

Answer operaItem(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBOperaShoppingItemParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    ShoppingItem* item = world.shoppingItem(params.idx());
    if (!item) return fail(0, "商品不存在或已下架");
    auto* base = item->detail.mutable_baseinfo();
    // The apply branch needs no order yet; submit and cancel need one.
    auto order = member->orders.find(params.idx());
    PBOperaShoppingItemResponse response;

    if (params.opera() == kOperaApply) {
        if (order != member->orders.end()) return fail(0, "您已经申请过该商品");
        const bool answerItem = base->type() == kAnswerItem;
        // Questions may be applied for at any time; other items are refused until now reaches
        // nextbuytime.
        if (!answerItem && item->detail.nextbuytime() > world.now()) return fail(0, "还没到申请时间");
        if (base->stock() < 1) return fail(0, "名额已经被抢完了");
        const auto& accounts = member->buyerAccounts;
        const bool ownAccount = std::any_of(accounts.begin(), accounts.end(), [&](const PBBuyerAccount& a) {
            return a.idx() == params.buyerid();
        });
        // The buyerid must name one of the member's own accounts, except for question items.
        if (!answerItem && !ownAccount) return fail(0, "请选择买家号");
        PBShoppingItemOrderInfo info;
        info.set_orderno("");
        info.set_applytime(world.now());
        // The order expires three days after applying: 3 × 86400 seconds.
        info.set_expiretime(world.now() + 3 * 86400);
        // Questions and automatically reviewed items may be done at once; the others wait for the shop.
        const bool approved = answerItem || base->isauto();
        setStatus(world, info, approved ? kOperating : kReviewing);
        if (approved) info.set_confirmtime(world.now());
        // A place is taken even while the order waits for review; cancelling gives it back.
        base->set_stock(base->stock() - 1);
        item->detail.set_applycount(item->detail.applycount() + 1);
        if (approved) item->detail.set_confirmcount(item->detail.confirmcount() + 1);
        member->orders[params.idx()] = info;
        *response.mutable_orderinfo() = info;
        // The shop details go out only when approved, matching the rule in detailFor.
        if (approved) *response.mutable_moreinfo() = item->moreInfo;
        response.set_status(info.orderstatus());
        response.set_statusstring(info.orderstatusstring());
        return ok(response);
    }
    if (order == member->orders.end()) return fail(0, "您还没有申请该商品");
    // A reference, so submit changes the stored order itself.
    PBShoppingItemOrderInfo& info = order->second;
    if (params.opera() == kOperaSubmit) {
        if (info.orderstatus() != kOperating) return fail(0, "当前状态不能提交");
        if (tvk::isEmptyString(params.extrainfo())) return fail(0, "提交内容不能为空");
        if (tooLong(params.extrainfo())) return textTooLong();
        // The submitted text becomes the order number, replacing the empty one set on apply.
        info.set_orderno(params.extrainfo());
        setStatus(world, info, kConfirming);
        response.set_status(info.orderstatus());
        response.set_statusstring(info.orderstatusstring());
        return ok(response);
    }
    if (params.opera() == kOperaCancel) {
        // Only orders not yet submitted may be cancelled; a confirming order stays.
        if (info.orderstatus() != kReviewing && info.orderstatus() != kOperating) {
            return fail(0, "当前状态不能取消");
        }
        member->orders.erase(order);
        base->set_stock(base->stock() + 1);
        // Status 0 tells the client the order no longer exists.
        response.set_status(0);
        response.set_statusstring("已取消");
        return ok(response);
    }
    return fail(0, "不支持的操作");
}

Answer orders(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBShoppingOrdersParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    std::vector<PBShoppingOrder> ofStatus;
    for (const auto& [idx, info] : member->orders) {
        if (info.orderstatus() != params.status()) continue;
        const ShoppingItem* item = world.shoppingItem(idx);
        // Orders whose item is no longer in the world are left out.
        if (!item) continue;
        PBShoppingOrder order;
        *order.mutable_baseinfo() = item->detail.baseinfo();
        *order.mutable_orderinfo() = info;
        ofStatus.push_back(order);
    }
    // Newest application first.
    std::stable_sort(ofStatus.begin(), ofStatus.end(),
                     [](const PBShoppingOrder& a, const PBShoppingOrder& b) {
                         // The sort is stable, so orders applied in the same second keep the order
                         // they were gathered in.
                         return a.orderinfo().applytime() > b.orderinfo().applytime();
                     });
    PBShoppingOrderList list;
    addPage(ofStatus, params.page(), [&](const auto& order) { *list.add_orderarray() = order; });
    return ok(list);
}

}  // namespace

// Each request path maps to one handler above.
void addShoppingOperations(OperationTable& table) {
    table["shopping/getBuyerAccounts"] = buyerAccounts;
    table["shopping/addBuyerAccount"] = addBuyerAccount;
    table["shopping/deleteBuyerAccount"] = deleteBuyerAccount;
    table["shopping/getShoppingItems"] = items;
    table["shopping/getShoppingItemDetail"] = itemDetail;
    table["shopping/operaShoppingItem"] = operaItem;
    table["shopping/getShoppingOrders"] = orders;
}

}  // namespace sample
