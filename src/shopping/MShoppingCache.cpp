/*
 * Keeps the member's buyer account list in memory and writes every change through to the file
 * cache. Each edit reads the held list (loading it when none is held), changes a copy, and hands
 * the copy to setBuyerAccountsCache, which replaces the held list and stores it. Clearing touches
 * only the memory side and the fetched-from-net flag.
 */
#include "shopping/MShoppingCache.h"

#include <algorithm>

#include "accounts/MUser.h"
#include "core/net/ScrambledCache.h"
#include "platform/base/Format.h"
#include "platform/base/Testing.h"

namespace tvk {

std::shared_ptr<MShoppingCache> MShoppingCache::instance() { return base::sharedInstance<MShoppingCache>(); }

std::string MShoppingCache::buyerAccountsCacheKey() { return memberCacheKey("MShoppingBuyerAccountsCache"); }

const std::optional<PBBuyerAccountList>& MShoppingCache::buyerAccountsCache() {
    // Only an absent list triggers a read, so a held empty list is returned without touching the
    // store.
    if (!buyerAccounts_)
        buyerAccounts_ =
            scrambledMessageForKey<PBBuyerAccountList>(buyerAccountsCacheKey(), TVKCacheTypeFile);
    return buyerAccounts_;
}

void MShoppingCache::setBuyerAccountsCache(std::optional<PBBuyerAccountList> list) {
    buyerAccounts_ = std::move(list);
    // The key is formed again at each store, so the list is written under whichever member is
    // current at that moment.
    setScrambledMessage(buyerAccounts_ ? &*buyerAccounts_ : nullptr, buyerAccountsCacheKey(),
                        TVKCacheTypeFile);
}

void MShoppingCache::addBuyerAccountCache(const PBBuyerAccount& account) {
    // Stored bytes that no longer read are replaced by a list of the new account, not left to lose it.
    PBBuyerAccountList list = buyerAccountsCache().value_or(PBBuyerAccountList());
    *list.add_accountarray() = account;
    setBuyerAccountsCache(std::move(list));
}

void MShoppingCache::deleteBuyerAccountCacheWithIdx(int32_t idx) {
    // A copy: the held list changes only through setBuyerAccountsCache below.
    auto list = buyerAccountsCache();
    if (list) {
        auto* accounts = list->mutable_accountarray();
        auto found = std::find_if(accounts->begin(), accounts->end(),
                                  [idx](const PBBuyerAccount& account) { return account.idx() == idx; });
        // Only the first match goes; an id that appears twice leaves the later account in the
        // list.
        if (found != accounts->end()) accounts->erase(found);
    }
    setBuyerAccountsCache(std::move(list));
}

void MShoppingCache::clearBuyerAccountsCache() {
    buyerAccounts_.reset();
    // Reset together with the list, so the flag reads false until the server is asked again.
    didGetBuyerAccountsFromNet_ = false;
}

}  // namespace tvk
