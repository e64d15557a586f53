#include "shopping/MShopping.h"

#include <stdexcept>

#include "accounts/MUser.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/net/TVKURL.h"
#include "core/util/StringUtils.h"
#include "platform/base/Format.h"
#include "proto/ShoppingValues.h"
#include "shopping/MShoppingCache.h"
#include "shopping/ShoppingStore.h"

namespace tvk {
namespace {

enum class Queue { Shared, User };

constexpr const char* kOperaPath = "shopping/operaShoppingItem";

base::Bytes serialized(const google::protobuf::MessageLite& message) {
    base::Bytes bytes;
    message.SerializePartialToString(&bytes);
    return bytes;
}

int32_t currentUid() {
    auto user = MUser::currentUser();
    return user ? user->uid() : 0;
}

// These calls run on the shared queue, which a logout does not empty: an answer about the member who
// asked is not kept under the key of whoever is logged in when it arrives.
bool isSameMember(int32_t sentUid) { return currentUid() == sentUid; }

PBUserTokenParams loginInfo() {
    PBUserTokenParams params;
    params.set_uid(currentUid());
    if (auto token = MUser::currentToken()) params.set_token(*token);
    return params;
}

// One call of the owner: the owner holds the request until its completion has run, so freeing the owner
// cancels the request and the completion never runs.
void startRequest(MXObject& owner, const char* path, const base::Bytes& data, Queue queue,
                  TVKConnectionCompletion completion) {
    auto connection = std::make_shared<TVKConnection>();
    mx_addStrongObject(owner, connection);
    std::weak_ptr<TVKConnection> weakConnection = connection;
    auto finish = [weakConnection, completion = std::move(completion)](
                      const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
        completion(result, error);
        if (auto done = weakConnection.lock()) mx_removeStrongObjectFromOwner(*done);
    };
    const std::string url = TVKURL::apiUrl(path);
    if (queue == Queue::User) {
        connection->startUserConnectionWithURL(url, data, std::move(finish));
    } else {
        connection->startConnectionWithURL(url, data, std::move(finish));
    }
}

// A refusal before any request: the completion hears it at once.
base::Error refusal(const char* reason) { return base::Error::make("", 0, reason); }

// The common end of the calls that hand on one parsed answer: a transport or server error is handed on
// alone; otherwise the parse step runs guarded and its error, if any, goes with what it produced.
template <class Result, class Completion, class Step>
void finish(const std::optional<base::Bytes>& result, const std::optional<base::Error>& error,
            const Completion& completion, Step step) {
    if (error) {
        completion(std::nullopt, error);
        return;
    }
    std::optional<Result> handed;
    auto parseError = NetDataParser::parseDataSafety([&] { handed = step(result.value_or(base::Bytes())); });
    completion(std::move(handed), std::move(parseError));
}

template <class Element, class Repeated>
std::vector<Element> elementsOf(const Repeated& repeated) {
    return std::vector<Element>(repeated.begin(), repeated.end());
}

}  // namespace

void MShopping::clearUserShoppingMemCache() { MShoppingCache::instance()->clearBuyerAccountsCache(); }

std::optional<MShopping::BuyerAccounts> MShopping::buyerAccounts() {
    const auto& list = MShoppingCache::instance()->buyerAccountsCache();
    if (!list) return std::nullopt;
    return elementsOf<PBBuyerAccount>(list->accountarray());
}

bool MShopping::didGetBuyerAccountsFromNet() {
    return MShoppingCache::instance()->didGetBuyerAccountsFromNet();
}

void MShopping::getBuyerAccountList(BuyerAccountsCompletion completion) {
    startRequest(classOwner<MShopping>(), "shopping/getBuyerAccounts", serialized(loginInfo()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     finish<BuyerAccounts>(result, error, completion, [](const base::Bytes& bytes) {
                         auto list = parseMessage<PBBuyerAccountList>(bytes);
                         auto cache = MShoppingCache::instance();
                         cache->setBuyerAccountsCache(list);
                         cache->setDidGetBuyerAccountsFromNet(true);
                         return list ? std::optional(elementsOf<PBBuyerAccount>(list->accountarray()))
                                     : std::nullopt;
                     });
                 });
}

void MShopping::addBuyerAccount(const std::string& account, ErrorCompletion completion) {
    if (isEmptyString(account)) {
        completion(refusal("买家号不能为空"));
        return;
    }
    PBAddBuyerAccountParams params;
    *params.mutable_logininfo() = loginInfo();
    params.set_account(account);
    params.set_platform(1);
    startRequest(*this, "shopping/addBuyerAccount", serialized(params), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     if (error) {
                         completion(error);
                         return;
                     }
                     auto parseError = NetDataParser::parseDataSafety([&] {
                         auto added = parseMessage<PBBuyerAccount>(result.value_or(base::Bytes()));
                         if (!added) throw std::runtime_error("the answer is not a buyer account");
                         MShoppingCache::instance()->addBuyerAccountCache(*added);
                     });
                     completion(std::move(parseError));
                 });
}

void MShopping::deleteBuyerAccountWithId(int32_t idx, ErrorCompletion completion) {
    PBUserBuyerAccountParams params;
    *params.mutable_logininfo() = loginInfo();
    params.set_idx(idx);
    startRequest(*this, "shopping/deleteBuyerAccount", serialized(params), Queue::User,
                 [idx, completion = std::move(completion)](const std::optional<base::Bytes>&,
                                                           const std::optional<base::Error>& error) {
                     if (!error) MShoppingCache::instance()->deleteBuyerAccountCacheWithIdx(idx);
                     completion(error);
                 });
}

void MShopping::getShoppingItemListWithType(long type, int32_t page, ItemsCompletion completion) {
    PBGetShoppingItemsParams params;
    params.set_type(static_cast<int32_t>(type));
    params.set_page(page);
    startRequest(*this, "shopping/getShoppingItems", serialized(params), Queue::Shared,
                 [type, page, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                                  const std::optional<base::Error>& error) {
                     finish<Items>(result, error, completion, [&](const base::Bytes& bytes) {
                         auto list = parseMessage<PBShoppingItemBaseInfoList>(bytes);
                         if (page == 0)
                             storeScrambledMessage(list ? &*list : nullptr,
                                                   shoppingItemListCacheKeyWithType(type));
                         return list ? std::optional(elementsOf<PBShoppingItemBaseInfo>(list->infoarray()))
                                     : std::nullopt;
                     });
                 });
}

void MShopping::getShoppingItemDetailWithIdx(int32_t idx, DetailCompletion completion) {
    PBUserShoppingItemParams params;
    auto user = MUser::currentUser();
    if (user && user->has_uid()) *params.mutable_logininfo() = loginInfo();
    params.set_idx(idx);
    startRequest(*this, "shopping/getShoppingItemDetail", serialized(params), Queue::Shared,
                 [idx, sentUid = currentUid(), completion = std::move(completion)](
                     const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                     finish<PBShoppingItemDetailInfo>(
                         result, error, completion, [&](const base::Bytes& bytes) {
                             auto detail = parseMessage<PBShoppingItemDetailInfo>(bytes);
                             // The bytes as received.
                             if (isSameMember(sentUid))
                                 storeScrambledBytes(result, shoppingItemDetailCacheKeyWithIdx(idx));
                             return detail;
                         });
                 });
}

void MShopping::applyShoppingWithIdx(int32_t idx, int32_t buyerId, OperaCompletion completion) {
    PBOperaShoppingItemParams params;
    params.set_idx(idx);
    params.set_opera(ShoppingOperaApply);
    params.set_buyerid(buyerId);
    operateShoppingItemWithParams(std::move(params), std::move(completion));
}

void MShopping::submitMissionWithIdx(int32_t idx, const std::string& extraInfo, OperaCompletion completion) {
    if (isEmptyString(extraInfo)) {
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
    *params.mutable_logininfo() = loginInfo();
    startRequest(*this, kOperaPath, serialized(params), Queue::Shared,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     finish<PBOperaShoppingItemResponse>(
                         result, error, completion, [](const base::Bytes& bytes) {
                             return parseMessage<PBOperaShoppingItemResponse>(bytes);
                         });
                 });
}

void MShopping::getOrderListWithStatus(long status, int32_t page, OrdersCompletion completion) {
    PBShoppingOrdersParams params;
    *params.mutable_logininfo() = loginInfo();
    params.set_type(0);
    params.set_status(static_cast<int32_t>(status));
    params.set_page(page);
    startRequest(
        *this, "shopping/getShoppingOrders", serialized(params), Queue::Shared,
        [status, page, sentUid = currentUid(), completion = std::move(completion)](
            const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
            finish<Orders>(result, error, completion, [&](const base::Bytes& bytes) {
                auto list = parseMessage<PBShoppingOrderList>(bytes);
                if (page == 0 && isSameMember(sentUid))
                    storeScrambledMessage(list ? &*list : nullptr, orderListCacheKeyWithStatus(status));
                return list ? std::optional(elementsOf<PBShoppingOrder>(list->orderarray())) : std::nullopt;
            });
        });
}

std::string MShopping::shoppingItemListCacheKeyWithType(long type) {
    return base::format("%@_%ld", "MShoppingShoppingItemListCache", type);
}

std::string MShopping::shoppingItemDetailCacheKeyWithIdx(int32_t idx) {
    return base::format("%@_%d_%d", "MShoppingShoppingItemDetailCache", currentUid(), idx);
}

std::string MShopping::orderListCacheKeyWithStatus(long status) {
    return base::format("%@_%d_%ld", "MShoppingOrderListCache", currentUid(), status);
}

MShopping::Items MShopping::shoppingItemListCacheWithType(long type) {
    auto list = readScrambledMessage<PBShoppingItemBaseInfoList>(shoppingItemListCacheKeyWithType(type));
    return list ? elementsOf<PBShoppingItemBaseInfo>(list->infoarray()) : Items();
}

std::optional<PBShoppingItemDetailInfo> MShopping::shoppingItemDetailCacheWithIdx(int32_t idx) {
    return readScrambledMessage<PBShoppingItemDetailInfo>(shoppingItemDetailCacheKeyWithIdx(idx));
}

MShopping::Orders MShopping::orderListCacheWithStatus(long status) {
    auto list = readScrambledMessage<PBShoppingOrderList>(orderListCacheKeyWithStatus(status));
    return list ? elementsOf<PBShoppingOrder>(list->orderarray()) : Orders();
}

}  // namespace tvk
