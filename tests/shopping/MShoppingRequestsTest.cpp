/*
 * Tests MShopping's requests against a test server. Each call sends a params message to one path,
 * reads the answer envelope and hands the result or an error to its completion, and certain
 * answers are kept in the file store. Item lists are kept by type, orders by member and status,
 * details by member and idx, and buyer accounts by member through MShoppingCache. Outcome catchers
 * record calls, results and errors, and waitFor or runUntil runs the loop until they are filled.
 * Answers can be held and released later to check that freeing the model, clearing the user queue
 * or switching member drops the pending request or its caching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUserStatic.h"
#include "core/net/DataEncrypt.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/store/TVKCache.h"
#include "proto/ParseMessage.h"
#include "proto/ShoppingValues.h"
#include "shopping/MShopping.h"
#include "shopping/MShoppingCache.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::ErrorOutcome;
using testsupport::logIn;
using testsupport::Outcome;
using tvk::MShopping;
using tvk::MShoppingCache;
using tvk::TVKCache;
using Ids = std::vector<int32_t>;

// Each request kind goes to its own path, and the server is told what to answer per path.
constexpr const char* kAccountsPath = "shopping/getBuyerAccounts";
constexpr const char* kAddAccountPath = "shopping/addBuyerAccount";
constexpr const char* kDeleteAccountPath = "shopping/deleteBuyerAccount";
constexpr const char* kItemsPath = "shopping/getShoppingItems";
constexpr const char* kDetailPath = "shopping/getShoppingItemDetail";
constexpr const char* kOperaPath = "shopping/operaShoppingItem";
constexpr const char* kOrdersPath = "shopping/getShoppingOrders";
// The tests expect these bytes to fail parsing as any of the messages used here.
const base::Bytes kNotAMessage = "\xff\xff\xff";

// Title depends on idx while price and type are fixed, so tests can check one field besides idx.
PBShoppingItemBaseInfo makeItem(int32_t idx) {
    PBShoppingItemBaseInfo item;
    item.set_idx(idx);
    item.set_title("商品" + std::to_string(idx));
    item.set_price(12.5f);
    item.set_type(ShoppingItemTypeCommission);
    return item;
}

base::Bytes itemsBytes(const Ids& ids) {
    PBShoppingItemBaseInfoList list;
    for (int32_t idx : ids) *list.add_infoarray() = makeItem(idx);
    return list.SerializePartialAsString();
}

// Each order puts its idx inside baseinfo and is marked as operating, which the orders test
// checks.
base::Bytes ordersBytes(const Ids& ids) {
    PBShoppingOrderList list;
    for (int32_t idx : ids) {
        auto* order = list.add_orderarray();
        *order->mutable_baseinfo() = makeItem(idx);
        order->mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusOperating);
    }
    return list.SerializePartialAsString();
}

base::Bytes accountsBytes(const Ids& ids) {
    PBBuyerAccountList list;
    for (int32_t idx : ids) {
        auto* account = list.add_accountarray();
        account->set_idx(idx);
        account->set_account("买家" + std::to_string(idx));
    }
    return list.SerializePartialAsString();
}

// applycount is always 9, so a kept detail can be told apart from a default one, whose applycount
// is 0.
base::Bytes detailBytes(int32_t idx, const char* steps) {
    PBShoppingItemDetailInfo detail;
    *detail.mutable_baseinfo() = makeItem(idx);
    detail.set_missionstep(steps);
    detail.set_applycount(9);
    return detail.SerializePartialAsString();
}

// Orders keep their idx inside baseinfo while other elements keep it at the top, and if constexpr
// picks the access at compile time.
template <class Element>
std::optional<Ids> idsOf(const std::optional<std::vector<Element>>& elements) {
    if (!elements) return std::nullopt;
    Ids ids;
    for (const auto& element : *elements) {
        if constexpr (std::is_same_v<Element, PBShoppingOrder>) {
            ids.push_back(element.baseinfo().idx());
        } else {
            ids.push_back(element.idx());
        }
    }
    return ids;
}

using ItemsOutcome = Outcome<std::optional<MShopping::Items>>;
using OrdersOutcome = Outcome<std::optional<MShopping::Orders>>;
using AccountsOutcome = Outcome<std::optional<MShopping::BuyerAccounts>>;
using DetailOutcome = Outcome<std::optional<PBShoppingItemDetailInfo>>;
using OperaOutcome = Outcome<std::optional<PBOperaShoppingItemResponse>>;

class MShoppingRequestsTest : public testsupport::RequestFixture {
  protected:
    // Held by shared_ptr so that a test can reset it to free the model while its request is in
    // flight.
    std::shared_ptr<MShopping> model = std::make_shared<MShopping>();

    // A request of its own, answered after the one before was let go: once it is back, an answer to the
    // earlier request would have arrived as well.
    void roundTrip() {
        // A separate model is used so this still works after the fixture's model has been reset,
        // and its outcome never mixes with the one under test.
        auto sentinel = std::make_shared<MShopping>();
        server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({})));
        ItemsOutcome outcome;
        sentinel->getShoppingItemListWithType(ShoppingItemTypeAnswer, 5, outcome.catcher());
        waitFor(outcome);
    }

    static std::optional<base::Bytes> storedPlain(const std::string& key) {
        auto stored = TVKCache::dataObjectForKey(key, tvk::TVKCacheTypeFile);
        // Gives nullopt when nothing is stored under the key, and otherwise the unscrambled bytes.
        return stored ? decodeRandBytes(*stored) : std::nullopt;
    }

    static void expectLogin(const PBUserTokenParams& login, int uid, const char* token) {
        EXPECT_EQ(login.uid(), uid);
        EXPECT_EQ(login.token(), token);
    }
};

// Only page 0 is stored, and its key holds the type but no uid, so every member shares it.
TEST_F(MShoppingRequestsTest, OnlyTheFirstPageOfItemsIsKeptPerType) {
    server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({1, 2})));
    ItemsOutcome first;
    model->getShoppingItemListWithType(ShoppingItemTypeFree, 0, first.catcher());
    waitFor(first);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(idsOf(first.result), (Ids{1, 2}));
    EXPECT_EQ(first.result->at(0).title(), "商品1");
    auto sent = server.requestMessages<PBGetShoppingItemsParams>(kItemsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type(), ShoppingItemTypeFree);
    EXPECT_EQ(sent[0].page(), 0);
    // Page 0 must be present in the message, not left out as a default value.
    EXPECT_TRUE(sent[0].has_page());

    const std::string key = MShopping::shoppingItemListCacheKeyWithType(ShoppingItemTypeFree);
    EXPECT_EQ(key, "MShoppingShoppingItemListCache_1");
    auto stored = TVKCache::dataObjectForKey(key, tvk::TVKCacheTypeFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(decodeRandBytes(*stored), itemsBytes({1, 2})) << "kept scrambled";
    EXPECT_NE(*stored, itemsBytes({1, 2}));

    server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({3})));
    ItemsOutcome second;
    model->getShoppingItemListWithType(ShoppingItemTypeFree, 1, second.catcher());
    waitFor(second);
    EXPECT_EQ(idsOf(second.result), Ids{3});
    EXPECT_EQ(server.requestMessages<PBGetShoppingItemsParams>(kItemsPath).back().page(), 1);
    // Page 1 is handed to its caller, but the kept list is still the first page.
    EXPECT_EQ(idsOf(std::optional(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeFree))),
              (Ids{1, 2}));
    EXPECT_TRUE(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeAnswer).empty());

    logIn(42, "t");
    EXPECT_EQ(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeFree).size(), 2u) << "shared by all";
}

// Each case first keeps a one-item page, then answers page 0 again. An empty list and a missing
// payload both hand over an empty list and replace the kept page with nothing. Bytes that cannot
// be parsed hand over nullopt with parseDataError and leave the kept item in place.
TEST_F(MShoppingRequestsTest, FirstPagesWithoutItemsReplaceTheKeptOneAndUnreadableOnesKeepIt) {
    struct Case {
        const char* what;
        std::optional<base::Bytes> data;
        std::optional<Ids> handed;
        bool parseError;
        size_t keptAfter;
    };
    const Case cases[] = {
        {"an empty list", itemsBytes({}), Ids{}, false, 0},
        {"no bytes", std::nullopt, Ids{}, false, 0},
        {"bytes that are not a list", kNotAMessage, std::nullopt, true, 1},
    };
    for (const auto& c : cases) {
        server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({1})));
        ItemsOutcome kept;
        model->getShoppingItemListWithType(ShoppingItemTypeCommission, 0, kept.catcher());
        waitFor(kept);
        ASSERT_EQ(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeCommission).size(), 1u);

        server.answer(kItemsPath, envelopeWith(1, "", c.data));
        ItemsOutcome outcome;
        model->getShoppingItemListWithType(ShoppingItemTypeCommission, 0, outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(idsOf(outcome.result), c.handed) << c.what;
        EXPECT_EQ(outcome.error,
                  c.parseError ? std::optional(tvk::NetDataParser::parseDataError()) : std::nullopt)
            << c.what;
        EXPECT_EQ(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeCommission).size(), c.keptAfter)
            << c.what;
    }
}

// Logged out, the request has no login and the key uses uid 0; logged in as 42, the request has
// the login and the key uses 42. The stored bytes equal the payload as received.
TEST_F(MShoppingRequestsTest, DetailCarriesTheLoginOnlyWhenLoggedInAndIsKeptPerMember) {
    const base::Bytes answer = detailBytes(5, "搜索_||_下单");
    server.answer(kDetailPath, envelopeWith(1, "", answer));
    DetailOutcome anonymous;
    model->getShoppingItemDetailWithIdx(5, anonymous.catcher());
    waitFor(anonymous);
    EXPECT_FALSE(anonymous.error);
    ASSERT_TRUE(anonymous.result);
    EXPECT_EQ(anonymous.result->baseinfo().idx(), 5);
    EXPECT_EQ(anonymous.result->applycount(), 9);
    EXPECT_FALSE(anonymous.result->has_moreinfo());
    auto sent = server.requestMessages<PBUserShoppingItemParams>(kDetailPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].has_logininfo());
    EXPECT_EQ(sent[0].idx(), 5);
    EXPECT_EQ(MShopping::shoppingItemDetailCacheKeyWithIdx(5), "MShoppingShoppingItemDetailCache_0_5");
    EXPECT_EQ(storedPlain("MShoppingShoppingItemDetailCache_0_5"), answer) << "the answer bytes as received";

    logIn(42, "token-42");
    // Under member 42's key nothing is stored yet, so the read gives a detail with default fields
    // rather than the anonymous copy, whose applycount is 9.
    EXPECT_EQ(MShopping::shoppingItemDetailCacheWithIdx(5)->applycount(), 0) << "not this member's";
    DetailOutcome member;
    model->getShoppingItemDetailWithIdx(5, member.catcher());
    waitFor(member);
    sent = server.requestMessages<PBUserShoppingItemParams>(kDetailPath);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_TRUE(sent[1].has_logininfo());
    expectLogin(sent[1].logininfo(), 42, "token-42");
    EXPECT_EQ(MShopping::shoppingItemDetailCacheKeyWithIdx(5), "MShoppingShoppingItemDetailCache_42_5");
    auto cached = MShopping::shoppingItemDetailCacheWithIdx(5);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->missionstep(), "搜索_||_下单");
}

TEST_F(MShoppingRequestsTest, EmptyOrUnreadableDetails) {
    logIn(42, "t");
    server.answer(kDetailPath, envelopeWith(1, "", detailBytes(5, "一步")));
    DetailOutcome kept;
    model->getShoppingItemDetailWithIdx(5, kept.catcher());
    waitFor(kept);

    // An envelope with no payload hands over an empty detail without error, and the stored entry
    // is removed.
    server.answer(kDetailPath, envelopeWith(1, ""));
    DetailOutcome empty;
    model->getShoppingItemDetailWithIdx(5, empty.catcher());
    waitFor(empty);
    ASSERT_TRUE(empty.result) << "an empty detail, not nothing";
    EXPECT_FALSE(empty.result->has_baseinfo());
    EXPECT_FALSE(empty.error);
    EXPECT_FALSE(
        TVKCache::objectForKey(MShopping::shoppingItemDetailCacheKeyWithIdx(5), tvk::TVKCacheTypeFile));
    // With nothing stored, the cached read still gives a detail, and its missionstep is empty.
    ASSERT_TRUE(MShopping::shoppingItemDetailCacheWithIdx(5));
    EXPECT_EQ(MShopping::shoppingItemDetailCacheWithIdx(5)->missionstep(), "");

    // Unparseable bytes hand over nullopt with parseDataError and leave the cache as it was.
    server.answer(kDetailPath, envelopeWith(1, "", kNotAMessage));
    DetailOutcome unreadable;
    model->getShoppingItemDetailWithIdx(5, unreadable.catcher());
    waitFor(unreadable);
    EXPECT_EQ(unreadable.result, std::nullopt);
    EXPECT_EQ(unreadable.error, tvk::NetDataParser::parseDataError());
    ASSERT_TRUE(MShopping::shoppingItemDetailCacheWithIdx(5)) << "the kept detail stays";
    EXPECT_EQ(MShopping::shoppingItemDetailCacheWithIdx(5)->missionstep(), "");
}

// Apply, submit and cancel each send one operation message, and only apply sets buyerid and only
// submit sets extrainfo. The fourth call passes a full params message whose login is uid 7, yet
// every sent request carries the current member's login.
TEST_F(MShoppingRequestsTest, OperationsCarryTheLoginAndTheirOneExtraField) {
    logIn(42, "token-42");
    PBOperaShoppingItemResponse response;
    response.set_status(ShoppingOrderStatusConfirming);
    response.set_statusstring("待返款");
    response.mutable_orderinfo()->set_orderstatus(ShoppingOrderStatusConfirming);
    server.answer(kOperaPath, envelopeWith(1, "", response.SerializePartialAsString()));

    OperaOutcome apply, submit, cancel, given;
    model->applyShoppingWithIdx(5, 8, apply.catcher());
    waitFor(apply);
    model->submitMissionWithIdx(5, "  单号 123 ", submit.catcher());
    waitFor(submit);
    model->cancelOrderWithIdx(6, cancel.catcher());
    waitFor(cancel);
    PBOperaShoppingItemParams params;
    params.mutable_logininfo()->set_uid(7);
    params.mutable_logininfo()->set_token("someone else");
    params.set_idx(9);
    params.set_opera(ShoppingOperaSubmit);
    params.set_extrainfo("x");
    model->operateShoppingItemWithParams(params, given.catcher());
    waitFor(given);

    for (const OperaOutcome* outcome : {&apply, &submit, &cancel, &given}) {
        EXPECT_FALSE(outcome->error);
        ASSERT_TRUE(outcome->result);
        EXPECT_EQ(outcome->result->statusstring(), "待返款");
        EXPECT_TRUE(outcome->result->has_orderinfo());
        EXPECT_FALSE(outcome->result->has_moreinfo());
    }
    auto sent = server.requestMessages<PBOperaShoppingItemParams>(kOperaPath);
    ASSERT_EQ(sent.size(), 4u);
    for (const auto& request : sent) expectLogin(request.logininfo(), 42, "token-42");
    EXPECT_EQ(sent[0].idx(), 5);
    EXPECT_EQ(sent[0].opera(), ShoppingOperaApply);
    EXPECT_EQ(sent[0].buyerid(), 8);
    EXPECT_FALSE(sent[0].has_extrainfo());
    EXPECT_EQ(sent[1].opera(), ShoppingOperaSubmit);
    // The text is sent without trimming, with its spaces kept.
    EXPECT_EQ(sent[1].extrainfo(), "  单号 123 ") << "as typed";
    EXPECT_FALSE(sent[1].has_buyerid());
    EXPECT_EQ(sent[2].idx(), 6);
    EXPECT_EQ(sent[2].opera(), ShoppingOperaCancel);
    EXPECT_FALSE(sent[2].has_buyerid());
    EXPECT_FALSE(sent[2].has_extrainfo());
    EXPECT_EQ(sent[3].idx(), 9);
}

// Empty and whitespace-only texts are refused inside the call itself: calls is already 1 before
// any waiting, and each refusal has its own fixed message.
TEST_F(MShoppingRequestsTest, BlankTextsAreRefusedAtOnceWithoutARequest) {
    logIn(42, "t");
    for (const char* blank : {"", "   ", "\t"}) {
        ErrorOutcome added;
        model->addBuyerAccount(blank, added.catcher());
        EXPECT_EQ(added.calls, 1) << "inside the call";
        EXPECT_EQ(added.error, base::Error::make("", 0, "买家号不能为空"));

        OperaOutcome submitted;
        model->submitMissionWithIdx(5, blank, submitted.catcher());
        EXPECT_EQ(submitted.calls, 1);
        EXPECT_EQ(submitted.result, std::nullopt);
        EXPECT_EQ(submitted.error, base::Error::make("", 0, "提交内容不能为空"));
    }
    // The round trip makes sure a request would have reached the server before the counts are
    // read.
    roundTrip();
    EXPECT_EQ(server.requestCount(kAddAccountPath), 0u);
    EXPECT_EQ(server.requestCount(kOperaPath), 0u);
}

// Orders send the member's login, an explicit type of 0, the status and the page. Only page 0 is
// stored, under a key built from uid 42 and the status.
TEST_F(MShoppingRequestsTest, OrdersByStatusKeepTheFirstPagePerMember) {
    logIn(42, "token-42");
    server.answer(kOrdersPath, envelopeWith(1, "", ordersBytes({1, 2})));
    OrdersOutcome first;
    model->getOrderListWithStatus(ShoppingOrderStatusOperating, 0, first.catcher());
    waitFor(first);
    EXPECT_EQ(idsOf(first.result), (Ids{1, 2}));
    EXPECT_EQ(first.result->at(0).orderinfo().orderstatus(), ShoppingOrderStatusOperating);

    server.answer(kOrdersPath, envelopeWith(1, "", ordersBytes({3})));
    OrdersOutcome second;
    model->getOrderListWithStatus(ShoppingOrderStatusOperating, 1, second.catcher());
    waitFor(second);
    EXPECT_EQ(idsOf(second.result), Ids{3});

    auto sent = server.requestMessages<PBShoppingOrdersParams>(kOrdersPath);
    ASSERT_EQ(sent.size(), 2u);
    expectLogin(sent[0].logininfo(), 42, "token-42");
    EXPECT_TRUE(sent[0].has_type());
    EXPECT_EQ(sent[0].type(), 0);
    EXPECT_EQ(sent[0].status(), ShoppingOrderStatusOperating);
    EXPECT_EQ(sent[0].page(), 0);
    EXPECT_EQ(sent[1].page(), 1);

    EXPECT_EQ(MShopping::orderListCacheKeyWithStatus(ShoppingOrderStatusOperating),
              "MShoppingOrderListCache_42_2");
    EXPECT_EQ(storedPlain("MShoppingOrderListCache_42_2"), ordersBytes({1, 2}));
    EXPECT_EQ(idsOf(std::optional(MShopping::orderListCacheWithStatus(ShoppingOrderStatusOperating))),
              (Ids{1, 2}));
    EXPECT_TRUE(MShopping::orderListCacheWithStatus(ShoppingOrderStatusDone).empty());
    // Clearing the login response changes the member, so the read uses another key and finds
    // nothing.
    tvk::MUserStatic::instance()->setLoginResponse(nullptr);
    EXPECT_TRUE(MShopping::orderListCacheWithStatus(ShoppingOrderStatusOperating).empty())
        << "another member";
}

// getBuyerAccountList is static and sends just the login params. On success it hands over the
// list, stores it under the member's key and sets the fetched flag.
TEST_F(MShoppingRequestsTest, BuyerAccountsAreFetchedOnTheUserQueueAndKept) {
    logIn(42, "token-42");
    server.answer(kAccountsPath, envelopeWith(1, "", accountsBytes({1, 2})));
    AccountsOutcome outcome;
    MShopping::getBuyerAccountList(outcome.catcher());
    waitFor(outcome);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(idsOf(outcome.result), (Ids{1, 2}));
    auto sent = server.requestMessages<PBUserTokenParams>(kAccountsPath);
    ASSERT_EQ(sent.size(), 1u);
    expectLogin(sent[0], 42, "token-42");
    EXPECT_TRUE(MShopping::didGetBuyerAccountsFromNet());
    EXPECT_EQ(storedPlain("MShoppingBuyerAccountsCache_42"), accountsBytes({1, 2}));

    MShopping::clearUserShoppingMemCache();
    // Clearing memory also clears the fetched flag, while the list can still be read back from the
    // file.
    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet()) << "the next apply asks again";
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2}));
}

TEST_F(MShoppingRequestsTest, CallsWithoutACompletionStillDoTheirWork) {
    logIn(42, "t");
    server.answer(kAccountsPath, envelopeWith(1, "", accountsBytes({1})));
    // The add answer is a single account message, taken from element 0 of a parsed list with idx
    // 2.
    server.answer(kAddAccountPath, envelopeWith(1, "",
                                                parseMessage<PBBuyerAccountList>(accountsBytes({2}))
                                                    ->accountarray(0)
                                                    .SerializePartialAsString()));
    server.answer(kDeleteAccountPath, envelopeWith(1, ""));
    server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({3})));
    server.answer(kDetailPath, envelopeWith(1, "", detailBytes(4, "搜索")));
    server.answer(kOperaPath, envelopeWith(1, "", PBOperaShoppingItemResponse().SerializePartialAsString()));
    server.answer(kOrdersPath, envelopeWith(1, "", ordersBytes({5})));

    // With a null completion the work still happens, so these steps poll the flag and the kept
    // list instead of waiting on an outcome.
    MShopping::getBuyerAccountList(nullptr);
    ASSERT_TRUE(runUntil([] { return MShopping::didGetBuyerAccountsFromNet(); }));
    // The blank name is refused at once, so only one add request reaches the server, which is
    // checked at the end.
    model->addBuyerAccount(" ", nullptr);  // refused at once
    model->addBuyerAccount("买家", nullptr);
    ASSERT_TRUE(runUntil([] { return idsOf(MShopping::buyerAccounts()) == Ids{1, 2}; }));
    model->deleteBuyerAccountWithId(1, nullptr);
    ASSERT_TRUE(runUntil([] { return idsOf(MShopping::buyerAccounts()) == Ids{2}; }));
    model->getShoppingItemListWithType(ShoppingItemTypeFree, 0, nullptr);
    model->getShoppingItemDetailWithIdx(4, nullptr);
    // The empty submission is refused, so the apply below is the only request sent to the
    // operation path.
    model->submitMissionWithIdx(4, "", nullptr);  // refused at once
    model->applyShoppingWithIdx(4, 2, nullptr);
    model->getOrderListWithStatus(ShoppingOrderStatusOperating, 0, nullptr);
    // An empty strong-object list is taken as the sign that all the model's requests have
    // finished.
    ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); }));
    EXPECT_EQ(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeFree).size(), 1u);
    EXPECT_TRUE(MShopping::shoppingItemDetailCacheWithIdx(4));
    EXPECT_EQ(MShopping::orderListCacheWithStatus(ShoppingOrderStatusOperating).size(), 1u);
    EXPECT_EQ(server.requestCount(kOperaPath), 1u);
    EXPECT_EQ(server.requestCount(kAddAccountPath), 1u);
}

// A kept list of {1} is seeded first. An unparseable answer hands over nullopt with
// parseDataError, leaves the fetched flag unset, and changes neither the stored copy nor the
// memory list.
TEST_F(MShoppingRequestsTest, AnUnreadableAccountListKeepsTheKeptOne) {
    logIn(42, "t");
    MShoppingCache::instance()->setBuyerAccountsCache(*parseMessage<PBBuyerAccountList>(accountsBytes({1})));
    server.answer(kAccountsPath, envelopeWith(1, "", kNotAMessage));
    AccountsOutcome outcome;
    MShopping::getBuyerAccountList(outcome.catcher());
    waitFor(outcome);
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_EQ(outcome.error, tvk::NetDataParser::parseDataError());
    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet()) << "the next apply asks again";
    EXPECT_EQ(storedPlain("MShoppingBuyerAccountsCache_42"), accountsBytes({1}));
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{1});
}

// A successful add appends the account the server returns, here idx 2, and the request sends the
// typed name with platform 1.
TEST_F(MShoppingRequestsTest, AddedAndDeletedAccountsChangeTheKeptList) {
    logIn(42, "token-42");
    MShoppingCache::instance()->setBuyerAccountsCache(*parseMessage<PBBuyerAccountList>(accountsBytes({1})));
    PBBuyerAccount added;
    added.set_idx(2);
    added.set_account("新买家");
    server.answer(kAddAccountPath, envelopeWith(1, "", added.SerializePartialAsString()));
    ErrorOutcome add;
    model->addBuyerAccount("新买家", add.catcher());
    waitFor(add);
    EXPECT_FALSE(add.error);
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2}));
    auto sentAdd = server.requestMessages<PBAddBuyerAccountParams>(kAddAccountPath);
    ASSERT_EQ(sentAdd.size(), 1u);
    expectLogin(sentAdd[0].logininfo(), 42, "token-42");
    EXPECT_EQ(sentAdd[0].account(), "新买家");
    EXPECT_EQ(sentAdd[0].platform(), 1);

    server.answer(kAddAccountPath, envelopeWith(1, "", kNotAMessage));
    ErrorOutcome unreadable;
    model->addBuyerAccount("又一个", unreadable.catcher());
    waitFor(unreadable);
    // An unreadable add answer gives a server-error with code -1 rather than parseDataError, and
    // the list stays as it was.
    EXPECT_EQ(unreadable.error, base::Error::make("服务器异常", -1, "服务器异常，请稍后再试"));
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2}));

    server.answer(kDeleteAccountPath, envelopeWith(1, ""));
    ErrorOutcome removed;
    model->deleteBuyerAccountWithId(1, removed.catcher());
    waitFor(removed);
    EXPECT_FALSE(removed.error);
    auto sentDelete = server.requestMessages<PBUserBuyerAccountParams>(kDeleteAccountPath);
    ASSERT_EQ(sentDelete.size(), 1u);
    expectLogin(sentDelete[0].logininfo(), 42, "token-42");
    EXPECT_EQ(sentDelete[0].idx(), 1);
    // Memory is dropped before this read, so {2} shows that the delete also reached the stored
    // copy.
    MShopping::clearUserShoppingMemCache();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{2}) << "stored as well";
}

// Every path answers with code -3 and a message. Each completion gets an error whose domain is
// fixed, whose code is -3 and whose failureReason is that message, and nothing is stored.
TEST_F(MShoppingRequestsTest, ServerErrorsReachTheCompletionAndNothingIsKept) {
    logIn(42, "t");
    for (const char* path : {kAccountsPath, kAddAccountPath, kDeleteAccountPath, kItemsPath, kDetailPath,
                             kOperaPath, kOrdersPath}) {
        // The payload is a valid account list, so any result or stored copy would show the error
        // code had been ignored.
        server.answer(path, envelopeWith(-3, "活动已结束", accountsBytes({1})));
    }
    AccountsOutcome accounts;
    ErrorOutcome add, remove;
    ItemsOutcome items;
    DetailOutcome detail;
    OperaOutcome opera;
    OrdersOutcome orders;
    MShopping::getBuyerAccountList(accounts.catcher());
    model->addBuyerAccount("买家", add.catcher());
    model->deleteBuyerAccountWithId(1, remove.catcher());
    model->getShoppingItemListWithType(ShoppingItemTypeFree, 0, items.catcher());
    model->getShoppingItemDetailWithIdx(5, detail.catcher());
    model->cancelOrderWithIdx(5, opera.catcher());
    model->getOrderListWithStatus(ShoppingOrderStatusDone, 0, orders.catcher());
    waitFor(accounts);
    waitFor(add);
    waitFor(remove);
    waitFor(items);
    waitFor(detail);
    waitFor(opera);
    waitFor(orders);

    const auto expected = base::Error::make("接口错误", -3, "活动已结束");
    // Only domain, code and failureReason are compared; the error's other fields are not checked.
    auto same = [&](const std::optional<base::Error>& error) {
        return error && error->domain == expected.domain && error->code == expected.code &&
               error->failureReason == expected.failureReason;
    };
    EXPECT_TRUE(same(accounts.error));
    EXPECT_TRUE(same(add.error));
    EXPECT_TRUE(same(remove.error));
    EXPECT_TRUE(same(items.error));
    EXPECT_TRUE(same(detail.error));
    EXPECT_TRUE(same(opera.error));
    EXPECT_TRUE(same(orders.error));
    EXPECT_EQ(accounts.result, std::nullopt);
    EXPECT_EQ(items.result, std::nullopt);
    EXPECT_EQ(detail.result, std::nullopt);
    EXPECT_EQ(opera.result, std::nullopt);
    EXPECT_EQ(orders.result, std::nullopt);

    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet());
    for (const std::string& key : {MShoppingCache::buyerAccountsCacheKey(),
                                   MShopping::shoppingItemListCacheKeyWithType(ShoppingItemTypeFree),
                                   MShopping::shoppingItemDetailCacheKeyWithIdx(5),
                                   MShopping::orderListCacheKeyWithStatus(ShoppingOrderStatusDone)}) {
        EXPECT_FALSE(TVKCache::objectForKey(key, tvk::TVKCacheTypeFile)) << key;
    }
}

// The answer is held until the model is freed and is then released. The completion is never called
// and the first page is not kept.
TEST_F(MShoppingRequestsTest, FreeingTheModelCancelsItsRequests) {
    server.answer(kItemsPath, envelopeWith(1, "", itemsBytes({1})).held());
    ItemsOutcome outcome;
    model->getShoppingItemListWithType(ShoppingItemTypeFree, 0, outcome.catcher());
    waitUntilHeld(kItemsPath);
    model.reset();
    server.release(kItemsPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MShopping::shoppingItemListCacheWithType(ShoppingItemTypeFree).empty());
}

TEST_F(MShoppingRequestsTest, LogoutCancelsTheUserQueueRequests) {
    logIn(42, "t");
    server.answer(kAccountsPath, envelopeWith(1, "", accountsBytes({1})).held());
    AccountsOutcome outcome;
    MShopping::getBuyerAccountList(outcome.catcher());
    waitUntilHeld(kAccountsPath);
    // Clearing the user queue cancels getBuyerAccountList while its answer is held, so the
    // completion never runs and the fetched flag stays unset.
    tvk::TVKConnection::clearUserContentionQueue();
    server.release(kAccountsPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet());
}

// Both answers are held while the member changes from 42 to 7.
TEST_F(MShoppingRequestsTest, AnswersAboutAMemberWhoLeftMeanwhileAreNotKept) {
    logIn(42, "token-42");
    server.answer(kOrdersPath, envelopeWith(1, "", ordersBytes({1})).held());
    server.answer(kDetailPath, envelopeWith(1, "", detailBytes(5, "一步")).held());
    OrdersOutcome orders;
    DetailOutcome detail;
    model->getOrderListWithStatus(ShoppingOrderStatusReviewing, 0, orders.catcher());
    model->getShoppingItemDetailWithIdx(5, detail.catcher());
    waitUntilHeld(kOrdersPath);
    waitUntilHeld(kDetailPath);

    logIn(7, "token-7");
    server.releaseAll();
    waitFor(orders);
    waitFor(detail);
    // The results still reach the completions, but neither answer is kept under member 7's keys.
    EXPECT_EQ(idsOf(orders.result), Ids{1}) << "still handed to the screen that asked";
    EXPECT_TRUE(detail.result);
    EXPECT_TRUE(MShopping::orderListCacheWithStatus(ShoppingOrderStatusReviewing).empty());
    EXPECT_FALSE(
        TVKCache::objectForKey(MShopping::shoppingItemDetailCacheKeyWithIdx(5), tvk::TVKCacheTypeFile));
    logIn(42, "token-42");
    // Back as member 42 the orders list is still empty, so the answer was kept under no member's
    // key.
    EXPECT_TRUE(MShopping::orderListCacheWithStatus(ShoppingOrderStatusReviewing).empty());
}

}  // namespace
}  // namespace tvk
