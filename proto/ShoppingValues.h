#pragma once

#include <cstdint>

// Values the server carries in plain int32 fields of the shopping messages.

// PBShoppingItemBaseInfo.type, PBGetShoppingItemsParams.type
enum ShoppingItemType : int32_t {
    ShoppingItemTypeFree = 1,
    ShoppingItemTypeCommission = 2,
    ShoppingItemTypeAnswer = 3,
};

// PBShoppingItemOrderInfo.orderStatus, PBOperaShoppingItemResponse.status, PBShoppingOrdersParams.status
enum ShoppingOrderStatus : int32_t {
    ShoppingOrderStatusReviewing = 1,
    ShoppingOrderStatusOperating = 2,
    ShoppingOrderStatusConfirming = 3,
    ShoppingOrderStatusDone = 9,
    ShoppingOrderStatusNotPass = 101,
    ShoppingOrderStatusTimeout = 102,
};

// PBOperaShoppingItemParams.opera
enum ShoppingOpera : int32_t {
    ShoppingOperaSubmit = 1,
    ShoppingOperaApply = 2,
    ShoppingOperaCancel = 9,
};
