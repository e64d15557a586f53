/*
 * Shared base for shopping-screen tests. It names the server paths those screens call, installs
 * the app's view hooks for each test, and afterwards clears the buyer-account cache and any hub so
 * no state reaches the next test. Static builders turn ids, types and statuses into protobuf
 * items, orders, accounts and operation results. Each is serialized and wrapped in the reply
 * envelope that tests register with server.answer.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "proto/Shopping.pb.h"
#include "proto/ShoppingValues.h"
#include "shopping/MShopping.h"
#include "shopping/MShoppingCache.h"
#include "tests/support/ScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/HubHelper.h"
#include "widgets/ViewHooks.h"

namespace tvk::shoptest {

// A test's answer is tied to one of these paths and serves every request sent to it.
inline constexpr const char* kItemsPath = "shopping/getShoppingItems";
inline constexpr const char* kDetailPath = "shopping/getShoppingItemDetail";
inline constexpr const char* kOperaPath = "shopping/operaShoppingItem";
inline constexpr const char* kOrdersPath = "shopping/getShoppingOrders";
inline constexpr const char* kAccountsPath = "shopping/getBuyerAccounts";
inline constexpr const char* kAddAccountPath = "shopping/addBuyerAccount";

// Trial items, orders and accounts as the server hands them over, and a window with a navigation stack.
class ShoppingScreenFixture : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // As the app does at start: back items, the back-swipe strip and border redraws.
        installViewHooks();
    }

    // The buyer-account cache is a process-wide singleton and the hub a shared overlay. Both are
    // reset here, otherwise one test's accounts or message would show in the next.
    void TearDown() override {
        MShoppingCache::instance()->clearBuyerAccountsCache();
        MShoppingCache::instance()->setDidGetBuyerAccountsFromNet(false);
        HubHelper::dismiss();
        ScreenFixture::TearDown();
    }

    // Titles cycle by idx modulo 5, so idx 7 gets the third title. Even ids are marked auto, and
    // typestring follows type.
    static PBShoppingItemBaseInfo item(int32_t idx, int32_t type = ShoppingItemTypeFree) {
        static const char* titles[] = {"保温杯 500ml 不锈钢", "无线蓝牙耳机", "手工香皂礼盒", "儿童绘本一套",
                                       "家用电动牙刷"};
        PBShoppingItemBaseInfo info;
        info.set_idx(idx);
        info.set_title(titles[idx % 5]);
        info.set_type(type);
        info.set_typestring(type == ShoppingItemTypeFree         ? "免费试用"
                            : type == ShoppingItemTypeCommission ? "佣金活动"
                                                                 : "问答任务");
        info.set_price(39.9f);
        info.set_commission(5);
        info.set_count(20);
        info.set_stock(7);
        info.set_isauto(idx % 2 == 0);
        return info;
    }

    // The order number and status string come from the inputs: order(5, 3) carries NO5 and 状态3,
    // which tests read back from labels.
    static PBShoppingOrder order(int32_t idx, int32_t status, int32_t type = ShoppingItemTypeFree) {
        PBShoppingOrder o;
        *o.mutable_baseinfo() = item(idx, type);
        o.mutable_orderinfo()->set_orderno("NO" + std::to_string(idx));
        o.mutable_orderinfo()->set_orderstatus(status);
        o.mutable_orderinfo()->set_orderstatusstring("状态" + std::to_string(status));
        return o;
    }

    // Partial serialization skips the required-field check. Every builder here wraps its bytes
    // with the same envelope arguments.
    static testsupport::Reply ordersReply(const std::vector<PBShoppingOrder>& orders) {
        PBShoppingOrderList list;
        for (const auto& o : orders) *list.add_orderarray() = o;
        return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
    }
    // `count` orders of one status, ids from `first`.
    static std::vector<PBShoppingOrder> orders(int count, int32_t status, int32_t first = 1) {
        std::vector<PBShoppingOrder> list;
        // orders(3, s, 20) gives ids 20, 21 and 22, all of status s and the free type.
        for (int i = 0; i < count; ++i) list.push_back(order(first + i, status));
        return list;
    }
    static testsupport::Reply itemsReply(int count, int32_t type = ShoppingItemTypeFree, int32_t first = 1) {
        PBShoppingItemBaseInfoList list;
        for (int i = 0; i < count; ++i) *list.add_infoarray() = item(first + i, type);
        return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
    }
    static testsupport::Reply detailReply(const PBShoppingItemDetailInfo& detail) {
        return testsupport::envelopeWith(1, "", detail.SerializePartialAsString());
    }
    // Account ids count up from 100 in name order, so two names get 100 and 101.
    static testsupport::Reply accountsReply(const std::vector<std::string>& names) {
        PBBuyerAccountList list;
        int32_t idx = 100;
        for (const auto& name : names) {
            auto* a = list.add_accountarray();
            a->set_idx(idx++);
            a->set_account(name);
        }
        return testsupport::envelopeWith(1, "", list.SerializePartialAsString());
    }
    static testsupport::Reply operaReply(int32_t status, const std::string& text) {
        PBOperaShoppingItemResponse response;
        response.set_status(status);
        response.set_statusstring(text);
        return testsupport::envelopeWith(1, "", response.SerializePartialAsString());
    }

    // One fixed user and token, which the order tests log in during SetUp before any screen opens.
    void logIn() { testsupport::logIn(10001, "token-10001"); }
};

}  // namespace tvk::shoptest
