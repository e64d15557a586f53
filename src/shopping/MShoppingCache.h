#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "proto/Shopping.pb.h"

namespace tvk {

// The member's buyer accounts in memory, in front of their scrambled copy in the file cache, and whether
// the server was asked for them since launch or the last logout. Main thread only.
class MShoppingCache {
  public:
    static std::shared_ptr<MShoppingCache> instance();

    // Of the current member (uid 0 when logged out), formed anew for each use.
    static std::string buyerAccountsCacheKey();

    // The held list, loaded from the store when none is held: an empty list when nothing is stored,
    // nothing when the stored bytes do not read (so the next call tries again).
    const std::optional<PBBuyerAccountList>& buyerAccountsCache();
    // Holds the list and stores it scrambled under the current key; nothing removes the stored copy.
    void setBuyerAccountsCache(std::optional<PBBuyerAccountList> list);
    // Appends to the held list and stores it.
    void addBuyerAccountCache(const PBBuyerAccount& account);
    // Removes the first account with that id and stores the list, also when none matched.
    void deleteBuyerAccountCacheWithIdx(int32_t idx);
    // Memory only: the stored copies stay for the member's next session.
    void clearBuyerAccountsCache();

    bool didGetBuyerAccountsFromNet() const { return didGetBuyerAccountsFromNet_; }
    void setDidGetBuyerAccountsFromNet(bool did) { didGetBuyerAccountsFromNet_ = did; }

  private:
    std::optional<PBBuyerAccountList> buyerAccounts_;
    bool didGetBuyerAccountsFromNet_ = false;
};

}  // namespace tvk
