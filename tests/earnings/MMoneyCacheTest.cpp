/*
 * Tests MMoney's static cache helpers without a server. It covers per-member keys built from the
 * logged-in uid, the Alipay account and name pair, the record lists, and the income ranking shared
 * by all members. Values are written through MMoney and read back both through MMoney and raw from
 * TVKCache. This checks that stored bytes are scrambled, with decodeRandBytes giving back the
 * serialization, and that wrong-typed or unparseable entries read as nothing or as empty lists.
 * logIn and logOut switch the current member between steps to show which entries are per member
 * and which survive a logout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/MUser.h"
#include "accounts/MUserStatic.h"
#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "earnings/MMoney.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using tvk::MMoney;
using tvk::TVKCache;
using tvk::TVKCacheTypeFile;

// Wraps the shared login helper with a fixed token, since these tests depend only on the uid.
void logIn(int uid) { testsupport::logIn(uid, "token"); }

using testsupport::logOut;

// Every row gets the same income, so only order and numbering can tell rows apart.
base::Bytes rankingBytes(const std::vector<std::string>& nicknames) {
    PBUserIncomeRankList list;
    for (const auto& nickname : nicknames) {
        auto* rank = list.add_rankarray();
        rank->set_nickname(nickname);
        rank->set_income(100);
    }
    return list.SerializePartialAsString();
}

// Pulls out the display numbers that MMoney adds to each parsed row.
std::vector<std::string> numbersOf(const MMoney::IncomeRanks& ranks) {
    std::vector<std::string> numbers;
    for (const auto& row : ranks) numbers.push_back(row.numberString);
    return numbers;
}

using MMoneyCacheTest = testsupport::TestEnvironment;

TEST_F(MMoneyCacheTest, MemberKeysFollowWhoeverIsLoggedIn) {
    struct Case {
        std::string (*key)();
        const char* prefix;
    };
    const Case cases[] = {
        {&MMoney::alipayAccountCacheKey, "MMoneyAlipayAccountCache"},
        {&MMoney::alipayNameCacheKey, "MMoneyAlipayNameCache"},
        {&MMoney::userCashRecordsCacheKey, "MMoneyUserCashRecordsCache"},
        {&MMoney::userMissionIncomeRecordsCacheKey, "MMoneyUserMissionIncomeRecordsCache"},
        {&MMoney::userInviteIncomeRecordsCacheKey, "MMoneyUserInviteIncomeRecordsCache"},
    };
    for (const auto& c : cases) {
        logOut();
        // With nobody logged in, the key ends in "_0". After logging in as 42 it ends in "_42", so
        // each key is the prefix, an underscore, and the current uid.
        EXPECT_EQ(c.key(), std::string(c.prefix) + "_0");
        logIn(42);
        EXPECT_EQ(c.key(), std::string(c.prefix) + "_42");
    }
}

TEST_F(MMoneyCacheTest, AlipayPairIsStoredWholeOrNotAtAll) {
    logIn(42);
    MMoney::cacheAlipayAccount("a@example.com", "张三");
    struct Case {
        const char* account;
        const char* name;
    };
    // Each case leaves one field empty or whitespace only, including a non-ASCII space in the
    // name. None of them may change either stored field.
    const Case blanks[] = {{"", "李四"}, {"b@example.com", ""}, {" \t ", "李四"}, {"b@example.com", "　"}};
    for (const auto& c : blanks) {
        MMoney::cacheAlipayAccount(c.account, c.name);
        EXPECT_EQ(MMoney::alipayAccountCache(), "a@example.com") << c.account << "/" << c.name;
        EXPECT_EQ(MMoney::alipayNameCache(), "张三") << c.account << "/" << c.name;
    }
    MMoney::cacheAlipayAccount("b@example.com", "李四");
    EXPECT_EQ(MMoney::alipayAccountCache(), "b@example.com");
    EXPECT_EQ(MMoney::alipayNameCache(), "李四");

    // Member 7 sees nothing. After logout and logging back in as 42, the pair written earlier is
    // still there.
    logIn(7);
    EXPECT_EQ(MMoney::alipayAccountCache(), std::nullopt) << "another member has entries of their own";
    logOut();
    logIn(42);
    EXPECT_EQ(MMoney::alipayAccountCache(), "b@example.com") << "logout keeps the member's entries";

    // An integer stored under the name key reads as nullopt rather than being converted.
    TVKCache::setObject(base::Value(12), MMoney::alipayNameCacheKey(), TVKCacheTypeFile);
    EXPECT_EQ(MMoney::alipayNameCache(), std::nullopt) << "a stored value that is not text";
}

TEST_F(MMoneyCacheTest, AlipayPairIsKeptScrambledAndOutlivesTheLogout) {
    logIn(42);
    MMoney::cacheAlipayAccount("a@example.com", "张三");
    // Neither the account nor the name appears in the raw bytes of either entry.
    for (const auto& key : {MMoney::alipayAccountCacheKey(), MMoney::alipayNameCacheKey()}) {
        auto stored = TVKCache::dataObjectForKey(key, TVKCacheTypeFile);
        ASSERT_TRUE(stored) << key;
        const std::string raw(stored->begin(), stored->end());
        EXPECT_EQ(raw.find("a@example.com"), std::string::npos);
        EXPECT_EQ(raw.find("张三"), std::string::npos);
    }
    // An entry written in the clear by an older version is not read back as the pair.
    TVKCache::setObject(base::Value("plain@example.com"), MMoney::alipayAccountCacheKey(), TVKCacheTypeFile);
    EXPECT_EQ(MMoney::alipayAccountCache(), std::nullopt);

    // The member who logs in again finds the last account on the withdrawal form.
    MMoney::cacheAlipayAccount("a@example.com", "张三");
    // Goes through MUser::logout itself, not the test helper, so the check covers that logout
    // path.
    MUser::logout();
    logIn(42);
    EXPECT_EQ(MMoney::alipayAccountCache(), "a@example.com");
    EXPECT_EQ(MMoney::alipayNameCache(), "张三");
}

TEST_F(MMoneyCacheTest, RecordListsAreKeptScrambledPerMember) {
    logIn(42);
    PBMissionIncomeRecordList missions;
    auto* mission = missions.add_recordarray();
    mission->set_content("分享文章");
    mission->set_income(0.5f);
    PBInviteIncomeRecordList invites;
    invites.add_recordarray()->set_nickname("徒弟");
    invites.add_recordarray()->set_nickname("徒孙");
    // Mission and invite records go to separate per-member entries.
    MMoney::cacheMissionIncomeRecords(missions);
    MMoney::cacheInviteIncomeRecords(invites);

    ASSERT_EQ(MMoney::missionIncomeRecordsCache().size(), 1u);
    EXPECT_EQ(MMoney::missionIncomeRecordsCache()[0].content(), "分享文章");
    ASSERT_EQ(MMoney::inviteIncomeRecordsCache().size(), 2u);
    EXPECT_EQ(MMoney::inviteIncomeRecordsCache()[1].nickname(), "徒孙");

    auto stored = TVKCache::dataObjectForKey(MMoney::userInviteIncomeRecordsCacheKey(), TVKCacheTypeFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("徒弟"), std::string::npos) << "the entry is not readable as it is";
    // Decoding the stored bytes gives exactly the serialized invite list.
    EXPECT_EQ(decodeRandBytes(*stored), invites.SerializePartialAsString());

    logIn(7);
    EXPECT_TRUE(MMoney::missionIncomeRecordsCache().empty());
    EXPECT_TRUE(MMoney::inviteIncomeRecordsCache().empty());
    logIn(42);

    // Clearing the invites leaves the mission entry untouched, since each list has its own key.
    MMoney::cacheInviteIncomeRecords(PBInviteIncomeRecordList());
    EXPECT_EQ(TVKCache::objectForKey(MMoney::userInviteIncomeRecordsCacheKey(), TVKCacheTypeFile),
              std::nullopt)
        << "an empty list removes the entry";
    EXPECT_TRUE(MMoney::inviteIncomeRecordsCache().empty());
    EXPECT_EQ(MMoney::missionIncomeRecordsCache().size(), 1u);
}

TEST_F(MMoneyCacheTest, UnreadableEntriesReadAsEmptyLists) {
    logIn(42);
    // These are a text value, raw bytes that were never scrambled, and scrambled bytes the test
    // expects not to parse. Each reads back as an empty cash list and an empty ranking.
    const base::Value entries[] = {base::Value("text"), base::Value::bytes("x"),
                                   base::Value::bytes(*encodeRandBytes("\xff\xff\xff"))};
    for (const auto& entry : entries) {
        TVKCache::setObject(entry, MMoney::userCashRecordsCacheKey(), TVKCacheTypeFile);
        // The ranking key has no uid suffix, unlike the per-member keys.
        TVKCache::setObject(entry, "MMoneyUserIncomeRankCache", TVKCacheTypeFile);
        EXPECT_TRUE(MMoney::userCashRecordsCache().empty());
        EXPECT_TRUE(MMoney::userIncomeRankCache().empty());
    }
}

TEST_F(MMoneyCacheTest, RankingIsNumberedFromOneAndSharedByEveryMember) {
    const auto answer = rankingBytes({"甲", "乙", "丙"});
    const auto parsed = MMoney::parseIncomeRanksWithData(answer);
    // Rows are numbered from 1 in answer order, so the third row is "NO.3" and holds the third
    // nickname.
    EXPECT_EQ(numbersOf(parsed), (std::vector<std::string>{"NO.1", "NO.2", "NO.3"}));
    EXPECT_EQ(parsed[2].rank.nickname(), "丙");
    // Unparseable data gives an empty list rather than an error.
    EXPECT_TRUE(MMoney::parseIncomeRanksWithData("\xff\xff").empty());
    EXPECT_TRUE(MMoney::userIncomeRankCache().empty());

    logIn(42);
    MMoney::cacheIncomeRankWithData(answer);
    // The ranking is written while 42 is logged in and read as member 7, so the entry is shared.
    logIn(7);
    const auto cached = MMoney::userIncomeRankCache();
    EXPECT_EQ(numbersOf(cached), (std::vector<std::string>{"NO.1", "NO.2", "NO.3"}));
    EXPECT_EQ(cached[0].rank.nickname(), "甲");
    // The stored bytes differ from the answer bytes, which shows they are scrambled on write.
    EXPECT_NE(TVKCache::dataObjectForKey("MMoneyUserIncomeRankCache", TVKCacheTypeFile), answer);

    // Caching empty data removes the entry rather than storing an empty value.
    MMoney::cacheIncomeRankWithData("");
    EXPECT_EQ(TVKCache::objectForKey("MMoneyUserIncomeRankCache", TVKCacheTypeFile), std::nullopt);
}

}  // namespace
}  // namespace tvk
