/*
 * Tests MUser's stored login state. It covers the login response kept in the keychain cache
 * through MUserStatic, how it survives a simulated restart, replacing the member record,
 * per-member cache keys and the cached login phone. restart() resets every singleton, so checks
 * after it see only what was persisted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "accounts/MUser.h"
#include "accounts/MUserStatic.h"
#include "core/store/TVKCache.h"
#include "core/util/StrongObjects.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Testing.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MUser;
using tvk::MUserStatic;
using tvk::TVKCache;

// Shared-pointer form of the login builder, as setLoginResponse takes one; the 12.5 balance gives
// a float field to check after a restart.
std::shared_ptr<PBUserLoginResponse> makeLogin(int uid, const std::string& token) {
    auto login = std::make_shared<PBUserLoginResponse>();
    login->mutable_user()->set_uid(uid);
    login->mutable_user()->set_nickname("读者");
    login->mutable_user()->set_balance(12.5f);
    login->set_token(token);
    return login;
}

class MUserTest : public testsupport::TestEnvironment {
  protected:
    // What a new process sees: the singletons start again and read the app home.
    void restart() { base::testing::resetAll(); }

    // Sender of every user-info notification; setCurrentUser posts it from MUser's class owner.
    std::vector<const void*> userInfoSenders;
    base::Observation userInfoObservation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidGetUserInfoNotificationKey, nullptr,
        [this](const base::Notification& n) { userInfoSenders.push_back(n.object); });
};

// With nothing stored, all three accessors report no value rather than defaults.
TEST_F(MUserTest, LoggedOutWithAnEmptyKeychain) {
    EXPECT_EQ(MUser::currentUser(), nullptr);
    EXPECT_EQ(MUser::currentToken(), std::nullopt);
    EXPECT_EQ(MUser::userLoginAccount(), std::nullopt);
}

TEST_F(MUserTest, LoginIsKeptAcrossARestart) {
    MUserStatic::instance()->setLoginResponse(makeLogin(42, "token-42"));
    ASSERT_NE(MUser::currentUser(), nullptr);

    restart();
    auto user = MUser::currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->uid(), 42);
    EXPECT_EQ(user->nickname(), "读者");
    EXPECT_FLOAT_EQ(user->balance(), 12.5f);
    EXPECT_EQ(MUser::currentToken(), "token-42");

    // Clearing the login response also clears what is stored, so the next restart still finds no
    // member.
    MUserStatic::instance()->setLoginResponse(nullptr);
    EXPECT_EQ(MUser::currentUser(), nullptr);
    restart();
    EXPECT_EQ(MUser::currentUser(), nullptr);
}

// An entry under the login key that is not a login message counts as no login.
TEST_F(MUserTest, AForeignKeychainEntryIsNoLogin) {
    TVKCache::setObject(base::Value("not a login"), "UserLoginResponse", tvk::TVKCacheTypeKeychain);
    EXPECT_EQ(MUser::currentUser(), nullptr);
    EXPECT_EQ(MUser::currentToken(), std::nullopt);
    // Read again on the next call, so a login stored later counts.
    TVKCache::setObject(base::Value(base::MessagePtr(makeLogin(7, "t"))), "UserLoginResponse",
                        tvk::TVKCacheTypeKeychain);
    ASSERT_NE(MUser::currentUser(), nullptr);
    EXPECT_EQ(MUser::currentUser()->uid(), 7);
}

TEST_F(MUserTest, SetCurrentUserReplacesTheRecordStoresItAndNotifies) {
    MUserStatic::instance()->setLoginResponse(makeLogin(42, "token-42"));
    auto before = MUser::currentUser();

    // An edited copy is written back; the test then checks that before still shows the old
    // balance.
    PBUser changed = *before;
    changed.set_balance(3.0f);
    MUser::setCurrentUser(changed);

    EXPECT_FLOAT_EQ(before->balance(), 12.5f) << "a holder keeps the record it read";
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 3.0f);
    // Only the member record changes; the token from the login response is kept.
    EXPECT_EQ(MUser::currentToken(), "token-42");
    EXPECT_EQ(userInfoSenders, (std::vector<const void*>{&tvk::classOwner<MUser>()}));

    restart();
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 3.0f);
}

TEST_F(MUserTest, SetCurrentUserWhileLoggedOutOnlyNotifies) {
    PBUser user;
    user.set_uid(5);
    MUser::setCurrentUser(user);
    EXPECT_EQ(MUser::currentUser(), nullptr);
    // The notification is still posted even though there is no login to update, and nothing is
    // stored.
    EXPECT_EQ(userInfoSenders.size(), 1u);
    restart();
    EXPECT_EQ(MUser::currentUser(), nullptr);
}

// memberCacheKey appends the current uid after a separator that defaults to "_": logged out gives
// "Entry_0", uid 42 gives "Entry_42", and the separator "__" gives "Entry__42".
TEST_F(MUserTest, MemberKeysFollowWhoeverIsLoggedInNow) {
    EXPECT_EQ(tvk::memberCacheKey("Entry"), "Entry_0");
    testsupport::logIn(42, "token-42");
    EXPECT_EQ(tvk::memberCacheKey("Entry"), "Entry_42");
    EXPECT_EQ(tvk::memberCacheKey("Entry", "__"), "Entry__42");
    testsupport::logOut();
    EXPECT_EQ(tvk::memberCacheKey("Entry"), "Entry_0");
}

TEST_F(MUserTest, LastPhoneNumberIsStoredScrambled) {
    MUserStatic::instance()->cacheUserLoginAccount("13812345678");
    auto stored = TVKCache::dataObjectForKey("UserLoginAccount", tvk::TVKCacheTypeKeychain);
    ASSERT_TRUE(stored);
    // The stored bytes must not contain the plain digits, yet the number must read back unchanged
    // after a restart.
    EXPECT_EQ(stored->find("13812345678"), std::string::npos);

    restart();
    EXPECT_EQ(MUser::userLoginAccount(), "13812345678");

    // Both nullopt and an empty string remove the cached phone.
    for (const std::optional<std::string>& removal :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        MUserStatic::instance()->cacheUserLoginAccount("13812345678");
        MUserStatic::instance()->cacheUserLoginAccount(removal);
        EXPECT_EQ(MUser::userLoginAccount(), std::nullopt);
    }
}

}  // namespace
