#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/MXDatabase.h"
#include "tests/support/TestEnvironment.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace {

using sample::SampleWorld;

constexpr int32_t kStart = 1773540000;
constexpr const char* kPhone = "13800138000";
constexpr const char* kPassword = "tovika123";
constexpr const char* kOtherPhone = "13900139000";
constexpr int kTokenError = -4001;

// The sample world kept in a file of its own, on a clock the test moves.
class SampleWorldLoginsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testsupport::scratchFolder() / ("sample-logins-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path database() const { return folder / "world.sqlite"; }
    void open() {
        world = std::make_unique<SampleWorld>(
            TOVIKA_SAMPLE_CONTENT_DIR, "http://127.0.0.1:1/", kStart, [this] { return now; }, database());
    }

    sample::Answer call(const char* operation, const google::protobuf::MessageLite& request) {
        return world->run(sample::allOperations().at(operation), request.SerializePartialAsString());
    }

    PBUserTokenParams logIn(const std::string& phone = kPhone, const std::string& password = kPassword) {
        PBUserLoginParams params;
        params.set_username(phone);
        params.set_password(password);
        PBUserLoginResponse login;
        login.ParsePartialFromString(call("user/login", params).data.value_or(""));
        PBUserTokenParams info;
        info.set_uid(login.user().uid());
        info.set_token(login.token());
        return info;
    }

    // What the server answers a call made with the login: 1, or the token error.
    int codeWith(const PBUserTokenParams& login) { return call("user/getBaseUser", login).code; }

    int storedLogins() {
        tvk::MXDatabase db(database().string());
        int count = -1;
        db.executeQuery("SELECT count(*) FROM tokens", {},
                        [&](std::vector<tvk::MXField> row) { count = *row.at(0).value.intValue(); });
        return count;
    }

    int32_t now = kStart;
    std::filesystem::path folder;
    std::unique_ptr<SampleWorld> world;
};

// A new password ends the logins made with the old one: a reset (from the login screen, by a verify
// code) every one of them; a change (from a logged-in phone) the others, the phone that made it logging
// out itself. Another member's login is left alone.
TEST_F(SampleWorldLoginsTest, ANewPasswordEndsTheOldLogins) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "change");
        std::filesystem::remove_all(database());
        open();
        const auto here = logIn();
        const auto elsewhere = logIn();
        const auto otherMember = logIn(kOtherPhone, "tovika456");
        ASSERT_EQ(codeWith(elsewhere), 1);
        const std::string password = reset ? "reset-pass" : "changed-pass";
        if (reset) {
            world->setVerifyCode(kPhone, sample::VerifyCode{"123456", 2, now}, 600);
            PBUserResetPasswordParams params;
            params.set_phone(kPhone);
            params.set_npassword(password);
            params.set_verifycode("123456");
            ASSERT_EQ(call("user/resetPassword", params).code, 1);
        } else {
            PBUserChangePasswordParams params;
            *params.mutable_logininfo() = here;
            params.set_opassword(kPassword);
            params.set_npassword(password);
            ASSERT_EQ(call("user/changePassword", params).code, 1);
        }
        EXPECT_EQ(codeWith(elsewhere), kTokenError);
        EXPECT_EQ(codeWith(here), reset ? kTokenError : 1);
        EXPECT_EQ(codeWith(otherMember), 1);
        EXPECT_EQ(codeWith(logIn(kPhone, password)), 1);
        world.reset();
    }
}

// A login lasts its lifetime on the server's clock; past it the login is refused and forgotten, so a
// clock set back does not bring it back.
TEST_F(SampleWorldLoginsTest, ExpiredLoginsAreRefusedAndForgotten) {
    open();
    const auto login = logIn();
    now = kStart + SampleWorld::kLoginLifetime - 1;
    EXPECT_EQ(codeWith(login), 1);
    now = kStart + SampleWorld::kLoginLifetime;
    EXPECT_EQ(codeWith(login), kTokenError);
    EXPECT_EQ(storedLogins(), 0);
    now = kStart;
    EXPECT_EQ(codeWith(login), kTokenError);
}

// However often members log in, the table holds each one's newest logins and no expired ones.
TEST_F(SampleWorldLoginsTest, TheLoginTableStaysBounded) {
    open();
    std::vector<PBUserTokenParams> logins;
    for (int i = 0; i < 3 * SampleWorld::kMostLogins; ++i) logins.push_back(logIn());
    EXPECT_EQ(storedLogins(), SampleWorld::kMostLogins);
    EXPECT_EQ(codeWith(logins.front()), kTokenError);
    EXPECT_EQ(codeWith(logins.back()), 1);

    // Logins of a member who never comes back go once they expire, when anyone logs in.
    now += SampleWorld::kLoginLifetime;
    logIn(kOtherPhone, "tovika456");
    EXPECT_EQ(storedLogins(), 1);
}

// A world saved before logins had a time keeps its members logged in: their logins count from the start
// after the upgrade, and its tables bounded from then on.
TEST_F(SampleWorldLoginsTest, LoginsOfAnOlderWorldLastFromItsUpgrade) {
    {
        tvk::MXDatabase older(database().string());
        ASSERT_TRUE(
            older.executeUpdate("CREATE TABLE tokens (token TEXT PRIMARY KEY, uid INTEGER NOT NULL)"));
        for (int i = 0; i < 2 * SampleWorld::kMostLogins; ++i) {
            ASSERT_TRUE(older.executeUpdate("INSERT INTO tokens (token, uid) VALUES (?, 10001)",
                                            {"older-" + std::to_string(i)}));
        }
    }
    now = kStart + 86400;
    open();
    EXPECT_EQ(storedLogins(), SampleWorld::kMostLogins);
    PBUserTokenParams newest;
    newest.set_uid(10001);
    newest.set_token("older-" + std::to_string(2 * SampleWorld::kMostLogins - 1));
    EXPECT_EQ(codeWith(newest), 1);
    now += SampleWorld::kLoginLifetime;
    EXPECT_EQ(codeWith(newest), kTokenError);
}

}  // namespace
