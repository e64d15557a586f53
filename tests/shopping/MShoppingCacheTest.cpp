/*
 * Tests the buyer-account list that MShoppingCache keeps for each member, both as a list in memory
 * and as a scrambled copy in the file store under a key that ends with the member's uid. The
 * fixture's logIn and logOut change which key is in use, and logOut also drops the memory list.
 * relaunch empties memory so the next read must come from the file. storeRaw writes a scrambled
 * copy straight into the file store without touching the memory list, so tests can plant a
 * differing or unreadable copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUserStatic.h"
#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "shopping/MShopping.h"
#include "shopping/MShoppingCache.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using tvk::MShopping;
using tvk::MShoppingCache;
using tvk::TVKCache;
using Ids = std::vector<int32_t>;

// The name is built from idx, so a test can check that the right account came back, not just the
// right count.
PBBuyerAccount makeAccount(int32_t idx) {
    PBBuyerAccount account;
    account.set_idx(idx);
    account.set_account("买家" + std::to_string(idx));
    return account;
}

// Order is kept and repeated ids stay, so a list such as {1, 2, 1} can test duplicate handling.
PBBuyerAccountList makeList(const Ids& ids) {
    PBBuyerAccountList list;
    for (int32_t idx : ids) *list.add_accountarray() = makeAccount(idx);
    return list;
}

// Keeps nullopt apart from an empty list, because an unreadable stored copy reads as nullopt while
// a missing one reads as an empty list.
std::optional<Ids> idsOf(const std::optional<MShopping::BuyerAccounts>& accounts) {
    if (!accounts) return std::nullopt;
    Ids ids;
    for (const auto& account : *accounts) ids.push_back(account.idx());
    return ids;
}

class MShoppingCacheTest : public testsupport::TestEnvironment {
  protected:
    static void logIn(int uid) { testsupport::logIn(uid, "token-" + std::to_string(uid)); }
    // Dropping the memory list here makes the next read go to the file under the new member's key,
    // rather than return the last member's list.
    static void logOut() {
        testsupport::logOut();
        MShopping::clearUserShoppingMemCache();
    }
    // A new run: nothing held in memory, only what was stored.
    static void relaunch() { base::testing::resetAll(); }

    // The encodeRandBytes result is dereferenced, so these tests assume that scrambling never
    // fails.
    static void storeRaw(const base::Bytes& plain, const std::string& key) {
        TVKCache::setObject(base::Value::bytes(*encodeRandBytes(plain)), key, tvk::TVKCacheTypeFile);
    }
};

TEST_F(MShoppingCacheTest, AccountsAreKeptScrambledPerMember) {
    logIn(42);
    EXPECT_EQ(MShoppingCache::buyerAccountsCacheKey(), "MShoppingBuyerAccountsCache_42");
    // With nothing stored, the read gives an empty list rather than nullopt.
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{}) << "nothing stored reads as no accounts";
    MShoppingCache::instance()->setBuyerAccountsCache(makeList({1, 2}));

    auto stored = TVKCache::dataObjectForKey("MShoppingBuyerAccountsCache_42", tvk::TVKCacheTypeFile);
    ASSERT_TRUE(stored);
    EXPECT_NE(*stored, makeList({1, 2}).SerializePartialAsString()) << "not in the clear";
    EXPECT_EQ(decodeRandBytes(*stored), makeList({1, 2}).SerializePartialAsString());

    // Memory is empty after relaunch, so these ids can only come from the file copy.
    relaunch();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2}));
    EXPECT_EQ(MShopping::buyerAccounts()->at(1).account(), "买家2");

    logOut();
    EXPECT_EQ(MShoppingCache::buyerAccountsCacheKey(), "MShoppingBuyerAccountsCache_0");
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{}) << "nobody's list is not member 42's";
    logIn(7);
    // Memory is dropped again so member 7 reads its own key, which has no stored copy.
    MShopping::clearUserShoppingMemCache();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{});
    logOut();
    logIn(42);
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2})) << "the stored copy outlives a logout";
}

TEST_F(MShoppingCacheTest, ClearingDropsTheMemoryListAndTheFetchedFlagOnly) {
    logIn(42);
    auto cache = MShoppingCache::instance();
    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet());
    cache->setBuyerAccountsCache(makeList({1}));
    cache->setDidGetBuyerAccountsFromNet(true);
    EXPECT_TRUE(MShopping::didGetBuyerAccountsFromNet());

    // Another copy stored behind the memory list's back shows only once memory is dropped.
    storeRaw(makeList({5}).SerializePartialAsString(), MShoppingCache::buyerAccountsCacheKey());
    // The memory list still wins over the planted {5}, because reads use memory while it is held.
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{1});
    MShopping::clearUserShoppingMemCache();
    EXPECT_FALSE(MShopping::didGetBuyerAccountsFromNet());
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{5});
}

// An unreadable stored copy reads as nullopt and is not held in memory, so a good copy stored
// after it is read without any clearing.
TEST_F(MShoppingCacheTest, UnreadableStoredAccountsAreNothingAndReadAgainLater) {
    logIn(42);
    const std::string key = MShoppingCache::buyerAccountsCacheKey();
    struct Case {
        const char* what;
        base::Value stored;
    };
    const Case cases[] = {
        {"scrambled bytes that are not a list", base::Value::bytes(*encodeRandBytes("\xff\xff\xff"))},
        {"one byte, too short to unscramble", base::Value::bytes("x")},
    };
    for (const auto& c : cases) {
        TVKCache::setObject(c.stored, key, tvk::TVKCacheTypeFile);
        MShopping::clearUserShoppingMemCache();
        EXPECT_EQ(MShopping::buyerAccounts(), std::nullopt) << c.what;
        storeRaw(makeList({3}).SerializePartialAsString(), key);
        // Memory is not cleared before this read, so getting {3} shows the failed read left
        // nothing held.
        EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{3}) << c.what << ": nothing was held";
    }
}

// Adding appends to the end even when the idx is already present, and deleting removes only the
// first entry with that idx: {1, 2, 1, 3} becomes {2, 1, 3}. An unknown idx such as 99 changes
// nothing, and both changes reach the file.
TEST_F(MShoppingCacheTest, AddingAndDeletingChangeTheHeldAndTheStoredList) {
    logIn(42);
    auto cache = MShoppingCache::instance();
    cache->setBuyerAccountsCache(makeList({1, 2, 1}));
    cache->addBuyerAccountCache(makeAccount(3));
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{1, 2, 1, 3}));

    cache->deleteBuyerAccountCacheWithIdx(1);
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{2, 1, 3})) << "only the first match goes";
    cache->deleteBuyerAccountCacheWithIdx(99);
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{2, 1, 3}));

    relaunch();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), (Ids{2, 1, 3}));
}

TEST_F(MShoppingCacheTest, DeletingTheLastAccountRemovesTheStoredCopy) {
    logIn(42);
    auto cache = MShoppingCache::instance();
    cache->setBuyerAccountsCache(makeList({1}));
    cache->deleteBuyerAccountCacheWithIdx(1);
    // Once the list is empty the stored entry is removed outright, not rewritten as an empty list.
    EXPECT_FALSE(TVKCache::objectForKey(MShoppingCache::buyerAccountsCacheKey(), tvk::TVKCacheTypeFile));
    relaunch();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{});
}

// When the stored copy cannot be read, adding starts from an empty list, so the result is {8}
// alone and it reaches the file.
TEST_F(MShoppingCacheTest, AnAccountAddedOverAnUnreadableCopyIsKept) {
    logIn(42);
    storeRaw("\xff\xff\xff", MShoppingCache::buyerAccountsCacheKey());
    MShoppingCache::instance()->addBuyerAccountCache(makeAccount(8));
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{8});
    relaunch();
    EXPECT_EQ(idsOf(MShopping::buyerAccounts()), Ids{8});
}

}  // namespace
}  // namespace tvk
