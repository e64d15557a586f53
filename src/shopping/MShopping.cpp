/*
 * Wraps the shopping server calls. Each call builds a protobuf params message, mostly carrying the
 * member's login info, and sends it on the user or shared request queue. On an answer, the parsed
 * result goes to the completion, and some answers are also cached. Buyer accounts are kept in
 * MShoppingCache in memory. The first page of item and order lists, and item details, are written
 * to the scrambled file cache under keys from the key methods at the end. The cache readers read
 * those same keys back.
 */
#include "shopping/MShopping.h"

#include "accounts/MUser.h"
#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/net/ScrambledCache.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "proto/ShoppingValues.h"
#include "shopping/MShoppingCache.h"

namespace tvk {
namespace {

constexpr const char* kOperaPath = "shopping/operaShoppingItem";

// 0 when no member is logged in, so a logged-out request is compared as uid 0.
int32_t currentUid() {
    auto user = MUser::currentUser();
    return user ? user->uid() : 0;
}

// These calls run on the shared queue, which a logout does not empty: an answer about the member who
// asked is not kept under the key of whoever is logged in when it arrives.
bool isSameMember(int32_t sentUid) { return currentUid() == sentUid; }

// A refusal before any request: the completion hears it at once.
base::Error refusal(const char* reason) { return base::Error::make("", 0, reason); }

// Copies the repeated protobuf field into a plain vector, element by element.
template <class Element, class Repeated>
std::vector<Element> elementsOf(const Repeated& repeated) {
    return std::vector<Element>(repeated.begin(), repeated.end());
}

}  // namespace

// Only the in-memory buyer accounts are cleared; the file caches stay.
void MShopping::clearUserShoppingMemCache() { MShoppingCache::instance()->clearBuyerAccountsCache(); }

std::optional<MShopping::BuyerAccounts> MShopping::buyerAccounts() {
    const auto& list = MShoppingCache::instance()->buyerAccountsCache();
    // nullopt means nothing is cached yet, while an empty vector means a cached empty list.
    if (!list) return std::nullopt;
    return elementsOf<PBBuyerAccount>(list->accountarray());
}

bool MShopping::didGetBuyerAccountsFromNet() {
    return MShoppingCache::instance()->didGetBuyerAccountsFromNet();
}

void MShopping::getBuyerAccountList(BuyerAccountsCompletion completion) {
    startModelRequest(classOwner<MShopping>(), "shopping/getBuyerAccounts",
                      serializedBytes(MUser::loginInfo()), RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto list = parseAnswer<PBBuyerAccountList>(result);
                              auto cache = MShoppingCache::instance();
                              // The parsed list replaces the cache, and the flag records that the
                              // list came from the network.
                              cache->setBuyerAccountsCache(list);
                              cache->setDidGetBuyerAccountsFromNet(true);
                              return std::optional(elementsOf<PBBuyerAccount>(list.accountarray()));
                          });
                      });
}

void MShopping::addBuyerAccount(const std::string& account, ErrorCompletion completion) {
    // Refused with no request sent, for whatever isEmptyString counts as empty.
    if (isEmptyString(account)) {
        completion(refusal("买家号不能为空"));
        return;
    }
    PBAddBuyerAccountParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    params.set_account(account);
    params.set_platform(1);
    startModelRequest(
        *this, "shopping/addBuyerAccount", serializedBytes(params), RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            finishModelAnswer(error, completion, [&] {
                // The account the server returns is added to the cache; the completion gets no
                // data.
                MShoppingCache::instance()->addBuyerAccountCache(parseAnswer<PBBuyerAccount>(result));
            });
        });
}

void MShopping::deleteBuyerAccountWithId(int32_t idx, ErrorCompletion completion) {
    PBUserBuyerAccountParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    params.set_idx(idx);
    startModelRequest(*this, "shopping/deleteBuyerAccount", serializedBytes(params), RequestQueue::User,
                      [idx, completion = std::move(completion)](const std::optional<base::Bytes>&,
                                                                const std::optional<base::Error>& error) {
                          // The cache entry is removed only on success, and by the idx that was
                          // asked for.
                          if (!error) MShoppingCache::instance()->deleteBuyerAccountCacheWithIdx(idx);
                          completion(error);
                      });
}

void MShopping::getShoppingItemListWithType(long type, int32_t page, ItemsCompletion completion) {
    PBGetShoppingItemsParams params;
    // The list call sends no login info, and its cache key has no member part, so it is cached
    // without a member check.
    params.set_type(static_cast<int32_t>(type));
    params.set_page(page);
    startModelRequest(*this, "shopping/getShoppingItems", serializedBytes(params), RequestQueue::Shared,
                      [type, page, completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              const auto list = parseAnswer<PBShoppingItemBaseInfoList>(result);
                              // Only page 0 is cached, so the file cache holds the first page of
                              // each type.
                              if (page == 0)
                                  setScrambledMessage(&list, shoppingItemListCacheKeyWithType(type),
                                                      TVKCacheTypeFile);
                              return std::optional(elementsOf<PBShoppingItemBaseInfo>(list.infoarray()));
                          });
                      });
}

void MShopping::getShoppingItemDetailWithIdx(int32_t idx, DetailCompletion completion) {
    PBUserShoppingItemParams params;
    auto user = MUser::currentUser();
    // Login info is sent only when a member with a uid is logged in; otherwise the detail is asked
    // for anonymously.
    if (user && user->has_uid()) *params.mutable_logininfo() = MUser::loginInfo();
    params.set_idx(idx);
    startModelRequest(*this, "shopping/getShoppingItemDetail", serializedBytes(params), RequestQueue::Shared,
                      [idx, sentUid = currentUid(), completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto detail = parseAnswer<PBShoppingItemDetailInfo>(result);
                              // The bytes as received.
                              if (isSameMember(sentUid))
                                  setScrambledData(result, shoppingItemDetailCacheKeyWithIdx(idx),
                                                   TVKCacheTypeFile);
                              return std::optional(std::move(detail));
                          });
                      });
}

void MShopping::applyShoppingWithIdx(int32_t idx, int32_t buyerId, OperaCompletion completion) {
    PBOperaShoppingItemParams params;
    params.set_idx(idx);
    // The apply, submit and cancel calls differ only in the opera value and their extra fields.
    // The shared helper adds the login info and sends the request.
    params.set_opera(ShoppingOperaApply);
    params.set_buyerid(buyerId);
    operateShoppingItemWithParams(std::move(params), std::move(completion));
}

void MShopping::submitMissionWithIdx(int32_t idx, const std::string& extraInfo, OperaCompletion completion) {
    if (isEmptyString(extraInfo)) {
        // Empty submit content is refused before any request: the completion gets no response and
        // an error.
        completion(std::nullopt, refusal("提交内容不能为空"));
        return;
    }
    PBOperaShoppingItemParams params;
    params.set_idx(idx);
    params.set_opera(ShoppingOperaSubmit);
    params.set_extrainfo(extraInfo);
    operateShoppingItemWithParams(std::move(params), std::move(completion));
}

void MShopping::cancelOrderWithIdx(int32_t idx, OperaCompletion completion) {
    PBOperaShoppingItemParams params;
    params.set_idx(idx);
    params.set_opera(ShoppingOperaCancel);
    operateShoppingItemWithParams(std::move(params), std::move(completion));
}

void MShopping::operateShoppingItemWithParams(PBOperaShoppingItemParams params, OperaCompletion completion) {
    *params.mutable_logininfo() = MUser::loginInfo();
    startModelRequest(*this, kOperaPath, serializedBytes(params), RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              return std::optional(parseAnswer<PBOperaShoppingItemResponse>(result));
                          });
                      });
}

void MShopping::getOrderListWithStatus(long status, int32_t page, OrdersCompletion completion) {
    PBShoppingOrdersParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    params.set_type(0);
    params.set_status(static_cast<int32_t>(status));
    params.set_page(page);
    startModelRequest(*this, "shopping/getShoppingOrders", serializedBytes(params), RequestQueue::Shared,
                      [status, page, sentUid = currentUid(), completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              const auto list = parseAnswer<PBShoppingOrderList>(result);
                              // Written only for the first page, and only when the member who
                              // asked is still the one logged in.
                              if (page == 0 && isSameMember(sentUid))
                                  setScrambledMessage(&list, orderListCacheKeyWithStatus(status),
                                                      TVKCacheTypeFile);
                              return std::optional(elementsOf<PBShoppingOrder>(list.orderarray()));
                          });
                      });
}

std::string MShopping::shoppingItemListCacheKeyWithType(long type) {
    // No member part, so every member shares one cached list per type. For type 2 the key is
    // "MShoppingShoppingItemListCache_2".
    return base::format("%@_%ld", "MShoppingShoppingItemListCache", type);
}

std::string MShopping::shoppingItemDetailCacheKeyWithIdx(int32_t idx) {
    // memberCacheKey gives each member their own entries. For idx 7 the key is the member's key
    // for the detail cache followed by "_7".
    return base::format("%@_%d", memberCacheKey("MShoppingShoppingItemDetailCache"), idx);
}

std::string MShopping::orderListCacheKeyWithStatus(long status) {
    // Keyed per member and per status, like the detail key.
    return base::format("%@_%ld", memberCacheKey("MShoppingOrderListCache"), status);
}

MShopping::Items MShopping::shoppingItemListCacheWithType(long type) {
    auto list = scrambledMessageForKey<PBShoppingItemBaseInfoList>(shoppingItemListCacheKeyWithType(type),
                                                                   TVKCacheTypeFile);
    // An empty vector stands both for nothing cached and for a cached empty list.
    return list ? elementsOf<PBShoppingItemBaseInfo>(list->infoarray()) : Items();
}

std::optional<PBShoppingItemDetailInfo> MShopping::shoppingItemDetailCacheWithIdx(int32_t idx) {
    // The key is built from whoever is logged in at read time, so another member's cached detail
    // is not found.
    return scrambledMessageForKey<PBShoppingItemDetailInfo>(shoppingItemDetailCacheKeyWithIdx(idx),
                                                            TVKCacheTypeFile);
}

MShopping::Orders MShopping::orderListCacheWithStatus(long status) {
    auto list =
        scrambledMessageForKey<PBShoppingOrderList>(orderListCacheKeyWithStatus(status), TVKCacheTypeFile);
    // As with items, a missing cache and an empty cached order list both give an empty vector.
    return list ? elementsOf<PBShoppingOrder>(list->orderarray()) : Orders();
}

}  // namespace tvk
