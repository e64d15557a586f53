/*
 * Stores and reads back the member's money data in the file cache. Per-member keys come from
 * memberCacheKey with a fixed name; the ranking uses one fixed key shared by all members. Every
 * entry is written scrambled: the Alipay pair as text bytes, the record lists as messages, the
 * ranking as the raw answer bytes, parsed and numbered anew at each reading.
 */
#include "accounts/MUser.h"
#include "core/net/ScrambledCache.h"
#include "core/store/TVKCache.h"
#include "core/util/StringUtils.h"
#include "earnings/MMoney.h"
#include "platform/base/Format.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

// Not passed through memberCacheKey, so a ranking cached under one member is read back under any
// other.
constexpr const char* kIncomeRankCacheKey = "MMoneyUserIncomeRankCache";

template <class List>
auto cachedRecords(const std::string& key) {
    // A missing or unreadable entry becomes a default list, which yields an empty vector.
    const List list = scrambledMessageForKey<List>(key, TVKCacheTypeFile).value_or(List());
    return std::vector(list.recordarray().begin(), list.recordarray().end());
}

}  // namespace

std::string MMoney::alipayAccountCacheKey() { return memberCacheKey("MMoneyAlipayAccountCache"); }

std::string MMoney::alipayNameCacheKey() { return memberCacheKey("MMoneyAlipayNameCache"); }

std::string MMoney::userCashRecordsCacheKey() { return memberCacheKey("MMoneyUserCashRecordsCache"); }

std::string MMoney::userMissionIncomeRecordsCacheKey() {
    return memberCacheKey("MMoneyUserMissionIncomeRecordsCache");
}

std::string MMoney::userInviteIncomeRecordsCacheKey() {
    return memberCacheKey("MMoneyUserInviteIncomeRecordsCache");
}

namespace {

// The Alipay pair is personal data: kept scrambled, like the other private entries.
std::optional<std::string> scrambledText(const std::string& key) {
    // Missing data, empty text and bytes that are not UTF-8 all read as nothing stored.
    auto bytes = scrambledDataForKey(key, TVKCacheTypeFile);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    if (text.empty() || !isUTF8Text(text)) return std::nullopt;
    return text;
}

void setScrambledText(const std::string& text, const std::string& key) {
    setScrambledData(base::Bytes(text.begin(), text.end()), key, TVKCacheTypeFile);
}

}  // namespace

std::optional<std::string> MMoney::alipayAccountCache() { return scrambledText(alipayAccountCacheKey()); }

std::optional<std::string> MMoney::alipayNameCache() { return scrambledText(alipayNameCacheKey()); }

void MMoney::cacheAlipayAccount(const std::string& account, const std::string& name) {
    // Both are written or neither, so the kept account and holder name always belong to the same
    // form.
    if (isEmptyString(account) || isEmptyString(name)) return;
    setScrambledText(account, alipayAccountCacheKey());
    setScrambledText(name, alipayNameCacheKey());
}

MMoney::CashRecords MMoney::userCashRecordsCache() {
    return cachedRecords<PBCashRecordList>(userCashRecordsCacheKey());
}

MMoney::MissionIncomeRecords MMoney::missionIncomeRecordsCache() {
    return cachedRecords<PBMissionIncomeRecordList>(userMissionIncomeRecordsCacheKey());
}

MMoney::InviteIncomeRecords MMoney::inviteIncomeRecordsCache() {
    return cachedRecords<PBInviteIncomeRecordList>(userInviteIncomeRecordsCacheKey());
}

void MMoney::cacheUserCashRecords(const PBCashRecordList& list) {
    // The list goes in as a message pointer and is serialized and scrambled under the member's
    // key.
    setScrambledMessage(&list, userCashRecordsCacheKey(), TVKCacheTypeFile);
}

void MMoney::cacheMissionIncomeRecords(const PBMissionIncomeRecordList& list) {
    setScrambledMessage(&list, userMissionIncomeRecordsCacheKey(), TVKCacheTypeFile);
}

void MMoney::cacheInviteIncomeRecords(const PBInviteIncomeRecordList& list) {
    setScrambledMessage(&list, userInviteIncomeRecordsCacheKey(), TVKCacheTypeFile);
}

MMoney::IncomeRanks MMoney::userIncomeRankCache() {
    // A missing entry is passed on as empty bytes, so stored and missing data take the same parse
    // path.
    return parseIncomeRanksWithData(
        scrambledDataForKey(kIncomeRankCacheKey, TVKCacheTypeFile).value_or(base::Bytes()));
}

void MMoney::cacheIncomeRankWithData(const base::Bytes& data) {
    setScrambledData(data, kIncomeRankCacheKey, TVKCacheTypeFile);
}

MMoney::IncomeRanks MMoney::parseIncomeRanksWithData(const base::Bytes& data) {
    IncomeRanks ranks;
    auto list = parseMessage<PBUserIncomeRankList>(data);
    // Bytes that do not parse as a ranking give an empty list rather than a failure.
    if (!list) return ranks;
    for (const auto& rank : list->rankarray()) {
        // The position is the count before this push plus one: the first row gets "NO.1", the
        // third "NO.3"; the cast to long matches %ld.
        ranks.push_back({rank, base::format("NO.%ld", static_cast<long>(ranks.size() + 1))});
    }
    return ranks;
}

}  // namespace tvk
