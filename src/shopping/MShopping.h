#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "proto/Shopping.pb.h"

namespace tvk {

// The shopping-trial model. Request operations run on a fresh MShopping that the caller keeps alive
// until the completion has run; freeing it first cancels the request and no completion runs. Every
// completion runs on the main thread, at most once; a refusal before any request runs it inside the
// call. Buyer accounts and the first pages of the lists are kept, scrambled, per member.
class MShopping : public MXObject {
  public:
    using BuyerAccounts = std::vector<PBBuyerAccount>;
    using Items = std::vector<PBShoppingItemBaseInfo>;
    using Orders = std::vector<PBShoppingOrder>;
    using ErrorCompletion = ModelCompletion<void(std::optional<base::Error> error)>;
    using BuyerAccountsCompletion =
        ModelCompletion<void(std::optional<BuyerAccounts> accounts, std::optional<base::Error> error)>;
    using ItemsCompletion =
        ModelCompletion<void(std::optional<Items> items, std::optional<base::Error> error)>;
    using DetailCompletion = ModelCompletion<void(std::optional<PBShoppingItemDetailInfo> detail,
                                                  std::optional<base::Error> error)>;
    using OperaCompletion = ModelCompletion<void(std::optional<PBOperaShoppingItemResponse> response,
                                                 std::optional<base::Error> error)>;
    using OrdersCompletion =
        ModelCompletion<void(std::optional<Orders> orders, std::optional<base::Error> error)>;

    // Buyer accounts. At logout the memory list goes and the next apply asks the server again.
    static void clearUserShoppingMemCache();
    // Empty when nothing is stored; nothing when the stored copy does not read.
    static std::optional<BuyerAccounts> buyerAccounts();
    static bool didGetBuyerAccountsFromNet();
    // The member's accounts, on the user queue; an answer that does not read keeps the list as it is.
    static void getBuyerAccountList(BuyerAccountsCompletion completion);
    // A blank account name is refused without a request.
    void addBuyerAccount(const std::string& account, ErrorCompletion completion);
    void deleteBuyerAccountWithId(int32_t idx, ErrorCompletion completion);

    // Trial items by ShoppingItemType, pages from 0; only page 0 is kept, shared by all members.
    void getShoppingItemListWithType(long type, int32_t page, ItemsCompletion completion);
    // Carries the login when a member is logged in; the answer is kept under the member's key.
    void getShoppingItemDetailWithIdx(int32_t idx, DetailCompletion completion);
    void applyShoppingWithIdx(int32_t idx, int32_t buyerId, OperaCompletion completion);
    // The order number, or the answer of a question-and-answer task; a blank text is refused.
    void submitMissionWithIdx(int32_t idx, const std::string& extraInfo, OperaCompletion completion);
    void cancelOrderWithIdx(int32_t idx, OperaCompletion completion);
    // Sends the operation with the login of the moment, whatever login the params carried.
    void operateShoppingItemWithParams(PBOperaShoppingItemParams params, OperaCompletion completion);
    // The member's orders by ShoppingOrderStatus, pages from 0; only page 0 is kept.
    void getOrderListWithStatus(long status, int32_t page, OrdersCompletion completion);

    // Keys of the kept answers; those with a member part use the member of the moment (uid 0 when
    // logged out).
    static std::string shoppingItemListCacheKeyWithType(long type);
    static std::string shoppingItemDetailCacheKeyWithIdx(int32_t idx);
    static std::string orderListCacheKeyWithStatus(long status);

    // Empty when nothing is kept or it does not read.
    static Items shoppingItemListCacheWithType(long type);
    // An empty detail when nothing is kept; nothing when the kept bytes do not read.
    static std::optional<PBShoppingItemDetailInfo> shoppingItemDetailCacheWithIdx(int32_t idx);
    // Empty when nothing is kept or it does not read.
    static Orders orderListCacheWithStatus(long status);
};

}  // namespace tvk
