/*
 * Exercises the profile model: option tables, per-member caches, profile and avatar saving,
 * identity-card submission and card-photo storage, all against a scripted TestServer. Tests log in
 * through testsupport::logIn, queue an answer per request path with server.answer, start a model
 * call with an Outcome catcher and wait for it. Held answers combined with roundTrip let a test
 * show that an answer arriving after logout or after the model is freed reaches no one. An
 * observer counts user-info notifications, which tests read as the sign that the current member
 * record was stored again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/IdCardPhotoStore.h"
#include "accounts/MUser.h"
#include "accounts/MUserInfo.h"
#include "accounts/MUserStatic.h"
#include "core/net/TVKConnection.h"
#include "core/store/StoreWriteQueue.h"
#include "core/store/TVKCache.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Testing.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "proto/UserValues.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using tvk::MUser;
using tvk::MUserInfo;

// Request paths used both to script answers and to read back the decoded requests the model sent.
constexpr const char* kDetailPath = "userInfo/getUserDetailInfo";
constexpr const char* kChangeDetailPath = "userInfo/changeUserDetailInfo";
constexpr const char* kAvatarPath = "userInfo/changeUserAvatar";
constexpr const char* kChangeCardPath = "userInfo/changeUserIdCardInfo";
constexpr const char* kCardPath = "userInfo/getUserIdCardInfo";

// The fixed avatar URL and balance let later checks tell a value taken from the server's answer (a
// new avatar, balance 20.0) from the logged-in one.
PBUser makeUser(int uid, const std::string& nickname) {
    PBUser user;
    user.set_uid(uid);
    user.set_nickname(nickname);
    user.set_sex(UserSexMale);
    user.set_avatarurl("http://img.example/old.jpg");
    user.set_balance(8.5f);
    return user;
}

// These fixed fields are what the send and cache checks compare against. Income and location are
// left unset on purpose.
PBUserInfo makeInfo(const PBUser& user) {
    PBUserInfo info;
    *info.mutable_user() = user;
    info.set_agesection("23-26岁");
    info.set_province("浙江");
    info.set_city("杭州");
    info.set_industry("金融/银行/保险");
    return info;
}

PBUserIdCardInfo makeCard(int status, const std::string& cardURL) {
    PBUserIdCardInfo card;
    card.set_name("张三");
    card.set_cardurl(cardURL);
    card.set_status(status);
    return card;
}

// A single-colour image resized to the given size, so tests can check pixel sizes after encoding
// and decoding.
gfx::Image solidImage(int width, int height) {
    return gfx::resize(gfx::Image::withColor(gfx::Color::rgb(0.2, 0.5, 0.8)), width, height);
}

using InfoOutcome = testsupport::Outcome<std::shared_ptr<const PBUserInfo>>;
using CardOutcome = testsupport::Outcome<std::shared_ptr<const PBUserIdCardInfo>>;
using testsupport::ErrorOutcome;

class MUserInfoTest : public testsupport::RequestFixture {
  protected:
    // A fresh model per test. Some tests reset it mid-request to check cancellation.
    std::shared_ptr<MUserInfo> model = std::make_shared<MUserInfo>();

    int userInfoNotifications = 0;
    // Registered at fixture construction, after the counter it increments.
    base::Observation userInfoObservation = base::NotificationCenter::defaultCenter().addObserver(
        tvk::kUserDidGetUserInfoNotificationKey, nullptr,
        [this](const base::Notification&) { ++userInfoNotifications; });

    // One test points the resource folder at an empty package, so the variable is cleared before
    // the base teardown resets shared state.
    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        RequestFixture::TearDown();
    }

    static void logIn(const PBUser& user, const std::string& token) { testsupport::logIn(user, token); }
    static void logOut() { testsupport::logOut(); }

    // A request of its own, answered after the one before was let go: once it is back, an answer to the
    // earlier request would have arrived as well.
    void roundTrip() {
        // A separate model, so the round trip is not affected by the model under test being freed
        // or cancelled.
        auto sentinel = std::make_shared<MUserInfo>();
        CardOutcome outcome;
        // An answer with status 0, which per the card tests leaves the member record and the
        // notification count untouched.
        server.answer(kCardPath, envelopeWith(1, "", makeCard(0, "").SerializePartialAsString()));
        sentinel->getUserIdCardInfo(outcome.catcher());
        waitFor(outcome);
    }

    // Static so the captureless lambdas in the case tables can call it.
    static std::string currentAvatarURL() { return MUser::currentUser()->avatarurl(); }
};

TEST_F(MUserInfoTest, OptionTablesAndIndexLookup) {
    // The age table has seven entries and the income table five. The industry table comes from a
    // packaged resource, so only its presence is checked.
    EXPECT_EQ(MUserInfo::ageSectionArray().size(), 7u);
    EXPECT_EQ(MUserInfo::incomeArray().size(), 5u);
    const auto industries = MUserInfo::industryArray();
    ASSERT_GE(industries.size(), 2u) << "the package ships the industry list";

    struct Case {
        const char* what;
        long (*lookup)(const std::optional<std::string>&);
        std::optional<std::string> text;
        long index;
    };
    // Every miss gives 0, the same as the first entry: text not offered, no text, or a trailing
    // blank (no trimming). Callers cannot tell a miss from the first option.
    const Case cases[] = {
        {"first age range", MUserInfo::indexOfAgeSection, "18岁以下", 0},
        {"last age range", MUserInfo::indexOfAgeSection, "40岁以上", 6},
        {"age range not offered", MUserInfo::indexOfAgeSection, "41岁", 0},
        {"income", MUserInfo::indexOfIncome, "5001-8000", 2},
        {"income not offered", MUserInfo::indexOfIncome, "9000", 0},
        {"no income", MUserInfo::indexOfIncome, std::nullopt, 0},
        {"income with a trailing blank", MUserInfo::indexOfIncome, "10000以上 ", 0},
        {"last industry", MUserInfo::indexOfIndustry, industries.back(), long(industries.size()) - 1},
        {"second industry", MUserInfo::indexOfIndustry, industries[1], 1},
        {"no industry", MUserInfo::indexOfIndustry, std::nullopt, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lookup(c.text), c.index) << c.what;
}

TEST_F(MUserInfoTest, WithoutAnIndustryResourceTheTableIsEmpty) {
    // Captured before the reset, so the lookup below uses a name that really was in the table.
    const auto industry = MUserInfo::industryArray().back();
    const auto package = home() / "empty-package";
    std::filesystem::create_directories(package);
    ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
    // Without this reset the earlier loaded table would still be returned. The test expects the
    // table to be read again from the new folder.
    base::testing::resetAll();

    EXPECT_TRUE(MUserInfo::industryArray().empty());
    EXPECT_EQ(MUserInfo::indexOfIndustry(industry), 0);
}

TEST_F(MUserInfoTest, CachesAreKeptPerMemberAcrossLogoutAndRestart) {
    // With nobody logged in, the keys end in 0 and both caches read as empty.
    EXPECT_EQ(MUserInfo::userInfoCacheKey(), "UserInfoCache__0");
    EXPECT_EQ(MUserInfo::userIdCardInfoCacheKey(), "UserIdCardInfoCache__0");
    EXPECT_EQ(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache(), nullptr);

    logIn(makeUser(42, "读者"), "token-42");
    EXPECT_EQ(MUserInfo::userInfoCacheKey(), "UserInfoCache__42");
    EXPECT_EQ(MUserInfo::userIdCardInfoCacheKey(), "UserIdCardInfoCache__42");
    MUserInfo::setUserInfoCache(std::make_shared<PBUserInfo>(makeInfo(*MUser::currentUser())));
    MUserInfo::setUserIdCardInfoCache(
        std::make_shared<PBUserIdCardInfo>(makeCard(2, "http://img.example/c")));

    logOut();
    // After logout the keys point at member 0's empty entries again, while member 42's stay
    // stored.
    EXPECT_EQ(MUserInfo::userInfoCache(), nullptr) << "member 0 has its own entry";
    // Shared state is reset before logging in again, so the values below must come back from
    // storage.
    base::testing::resetAll();
    logIn(makeUser(42, "读者"), "token-42");
    ASSERT_NE(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userInfoCache()->city(), "杭州");
    ASSERT_NE(MUserInfo::userIdCardInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache()->status(), 2);

    // Each cache reads only its own kind of object.
    tvk::TVKCache::setObject(
        base::Value(base::MessagePtr(std::make_shared<PBUserIdCardInfo>(makeCard(1, "")))),
        MUserInfo::userInfoCacheKey(), tvk::TVKCacheTypeFile);
    EXPECT_EQ(MUserInfo::userInfoCache(), nullptr);

    MUserInfo::setUserIdCardInfoCache(nullptr);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache(), nullptr);
}

TEST_F(MUserInfoTest, DetailProfileIsFetchedWithTheLoginAndCached) {
    logIn(makeUser(42, "读者"), "token-42");
    const PBUserInfo answer = makeInfo(makeUser(42, "读者"));
    server.answer(kDetailPath, envelopeWith(1, "", answer.SerializePartialAsString()));
    InfoOutcome outcome;
    model->getUserDetailInfo(outcome.catcher());
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_EQ(outcome.result->province(), "浙江");
    // The answer never set a location, and the cached copy must not invent one.
    EXPECT_FALSE(outcome.result->has_location());
    // The read sends only the member's uid and token.
    auto sent = server.requestMessages<PBUserTokenParams>(kDetailPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 42);
    EXPECT_EQ(sent[0].token(), "token-42");
    ASSERT_NE(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userInfoCache()->SerializePartialAsString(), answer.SerializePartialAsString());
    // The fetched profile fills the cache but does not store the member again.
    EXPECT_EQ(userInfoNotifications, 0) << "reading the profile leaves the member record alone";
}

TEST_F(MUserInfoTest, SavingSendsTheEditedFieldsAndKeepsWhatWasSent) {
    logIn(makeUser(42, "读者"), "token-42");
    PBUserInfo edited = makeInfo(makeUser(42, "新名字"));
    // Sex set to unknown and the city cleared, to check that sex is still sent and an unset field
    // stays unset.
    edited.mutable_user()->set_sex(UserSexUnknown);
    edited.clear_city();
    edited.set_location("西湖区");

    // The answer differs from the edit (nickname, balance 20.0), so the checks can see which side
    // each store takes. The member record follows the answer, while the cache keeps what was sent.
    PBUserInfo answer = makeInfo(makeUser(42, "服务器的名字"));
    answer.mutable_user()->set_balance(20.0f);
    server.answer(kChangeDetailPath, envelopeWith(1, "", answer.SerializePartialAsString()));
    InfoOutcome outcome;
    model->changeUserDetailInfo(edited, outcome.catcher());
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_EQ(outcome.result->user().nickname(), "服务器的名字");

    auto sent = server.requestMessages<PBChangeUserInfoParams>(kChangeDetailPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].logininfo().uid(), 42);
    EXPECT_EQ(sent[0].logininfo().token(), "token-42");
    EXPECT_EQ(sent[0].agesection(), "23-26岁");
    EXPECT_EQ(sent[0].province(), "浙江");
    EXPECT_FALSE(sent[0].has_city()) << "an unset field stays unset";
    EXPECT_EQ(sent[0].location(), "西湖区");
    EXPECT_EQ(sent[0].industry(), "金融/银行/保险");
    EXPECT_FALSE(sent[0].has_income());
    EXPECT_EQ(sent[0].nickname(), "新名字");
    EXPECT_TRUE(sent[0].has_sex()) << "the sex is always sent, even when not stated";
    EXPECT_EQ(sent[0].sex(), UserSexUnknown);

    EXPECT_EQ(MUser::currentUser()->nickname(), "服务器的名字");
    EXPECT_FLOAT_EQ(MUser::currentUser()->balance(), 20.0f);
    EXPECT_EQ(MUser::currentToken(), "token-42");
    EXPECT_EQ(userInfoNotifications, 1);
    ASSERT_NE(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userInfoCache()->SerializePartialAsString(), edited.SerializePartialAsString());
}

// The answer has no user, so the member keeps the logged-in record and no notification goes out.
// The cache still stores the edited info.
TEST_F(MUserInfoTest, SavingWithAnAnswerWithoutAMemberRecordKeepsTheCurrentOne) {
    logIn(makeUser(42, "读者"), "token-42");
    const PBUserInfo edited = makeInfo(makeUser(42, "新名字"));
    PBUserInfo answer;
    answer.set_city("杭州");
    server.answer(kChangeDetailPath, envelopeWith(1, "", answer.SerializePartialAsString()));
    InfoOutcome outcome;
    model->changeUserDetailInfo(edited, outcome.catcher());
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(MUser::currentUser()->uid(), 42);
    EXPECT_EQ(MUser::currentUser()->nickname(), "读者");
    EXPECT_EQ(userInfoNotifications, 0);
    ASSERT_NE(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userInfoCache()->user().nickname(), "新名字");
}

TEST_F(MUserInfoTest, AvatarIsUploadedAsJpegAndTheNewAddressIsTaken) {
    logIn(makeUser(42, "读者"), "token-42");
    const gfx::Image avatar = solidImage(300, 300);
    const std::string url = "http://img.example/avatar/42.jpg";
    server.answer(kAvatarPath, envelopeWith(1, "", url));
    ErrorOutcome outcome;
    model->changeUserAvatar(avatar, outcome.catcher());
    waitFor(outcome);

    EXPECT_FALSE(outcome.error);
    auto sent = server.requestMessages<PBChangeUserAvatarParams>(kAvatarPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].logininfo().uid(), 42);
    EXPECT_EQ(sent[0].logininfo().token(), "token-42");
    const auto jpeg = gfx::encodeJPEG(avatar, 0.6);
    ASSERT_TRUE(jpeg);
    // Byte equality with a fresh encode at quality 0.6 needs the same encoder output for the same
    // image and quality.
    EXPECT_TRUE(sent[0].avatardata() == *jpeg) << "JPEG at quality 0.6";
    auto decoded = gfx::decodeImage(sent[0].avatardata());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 300);
    EXPECT_EQ(decoded->pixelHeight(), 300);

    EXPECT_EQ(currentAvatarURL(), url);
    EXPECT_EQ(userInfoNotifications, 1);
    // The uploaded bytes seed both the memory and the disk image cache under the new URL.
    auto images = gfx::ImageCache::shared();
    EXPECT_TRUE(images->imageFromMemory(url)) << "shown without a download";
    EXPECT_TRUE(images->dataFromDisk(url) == sent[0].avatardata()) << "the uploaded file";
    // After the reset the avatar URL is read back from the stored login.
    base::testing::resetAll();
    EXPECT_EQ(currentAvatarURL(), url) << "the stored login carries it";
}

TEST_F(MUserInfoTest, AvatarAnswerWithoutATextAddressFails) {
    logIn(makeUser(42, "读者"), "token-42");
    struct Case {
        const char* what;
        std::optional<base::Bytes> data;
    };
    // Each row gives an answer whose payload cannot serve as a text address: blank, missing,
    // invalid UTF-8 and a truncated character. All must map to the same server error with code -1.
    const Case cases[] = {
        {"only blanks", base::Bytes("  \t ")},
        {"no data", std::nullopt},
        {"bytes that are not UTF-8", base::Bytes("http://img.example/\xff\xfe.jpg")},
        {"a cut-off character", base::Bytes("http://img.example/\xe5\xa4")},
    };
    for (const auto& c : cases) {
        server.answer(kAvatarPath, envelopeWith(1, "", c.data));
        ErrorOutcome outcome;
        model->changeUserAvatar(solidImage(300, 300), outcome.catcher());
        waitFor(outcome);
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_EQ(outcome.error->domain, "服务器异常") << c.what;
        EXPECT_EQ(outcome.error->code, -1) << c.what;
        EXPECT_EQ(outcome.error->failureReason, "服务器异常，请稍后再试") << c.what;
    }
    // None of the failures may touch the avatar or post a notification.
    EXPECT_EQ(currentAvatarURL(), "http://img.example/old.jpg");
    EXPECT_EQ(userInfoNotifications, 0);
}

TEST_F(MUserInfoTest, CallsWithoutACompletionStillDoTheirWork) {
    logIn(makeUser(42, "读者"), "token-42");
    server.answer(kDetailPath,
                  envelopeWith(1, "", makeInfo(makeUser(42, "读者")).SerializePartialAsString()));
    server.answer(kChangeDetailPath,
                  envelopeWith(1, "", makeInfo(makeUser(42, "新名")).SerializePartialAsString()));
    server.answer(kAvatarPath, envelopeWith(1, "", base::Bytes("http://img.example/new.jpg")));
    server.answer(kCardPath, envelopeWith(1, "", makeCard(1, "").SerializePartialAsString()));
    server.answer(kChangeCardPath, envelopeWith(1, "", makeCard(2, "").SerializePartialAsString()));
    struct Case {
        const char* what;
        std::function<void(MUserInfo&)> call;
        std::function<bool()> done;
    };
    // Each case pairs a call without a completion with a predicate on its side effect. The refused
    // card call fails on its own input, so its predicate is simply true.
    const Case cases[] = {
        {"profile", [](MUserInfo& m) { m.getUserDetailInfo(nullptr); },
         [] { return MUserInfo::userInfoCache() != nullptr; }},
        {"profile change",
         [](MUserInfo& m) { m.changeUserDetailInfo(makeInfo(makeUser(42, "新名")), nullptr); },
         [] { return MUser::currentUser()->nickname() == "新名"; }},
        {"avatar", [](MUserInfo& m) { m.changeUserAvatar(solidImage(30, 30), nullptr); },
         [] { return currentAvatarURL() == "http://img.example/new.jpg"; }},
        {"identity card", [](MUserInfo& m) { m.getUserIdCardInfo(nullptr); },
         [] { return MUser::currentUser()->idcardstatus() == 1; }},
        {"identity card refused",
         [](MUserInfo& m) { m.changeUserIdCardInfoWithName(std::nullopt, std::nullopt, nullptr); },
         [] { return true; }},
        {"identity card change",
         [](MUserInfo& m) { m.changeUserIdCardInfoWithName("张三", solidImage(40, 30), nullptr); },
         [] { return MUser::currentUser()->idcardstatus() == 2; }},
    };
    for (const auto& c : cases) {
        c.call(*model);
        ASSERT_TRUE(runUntil(c.done)) << c.what;
        // The model's strong-object set must drain after each call, so a call that never releases
        // its hold fails here.
        ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); })) << c.what;
    }
}

TEST_F(MUserInfoTest, IdentityCardIsCheckedBeforeAnyRequest) {
    const gfx::Image photo = solidImage(40, 30);
    struct Case {
        const char* what;
        std::optional<std::string> name;
        std::optional<gfx::Image> photo;
        const char* reason;
    };
    // The name is checked before the photo, which is why a row with neither gives the name
    // message. A whitespace name and a default-constructed image both count as missing.
    const Case cases[] = {
        {"neither name nor photo", std::nullopt, std::nullopt, "请填写姓名"},
        {"a blank name with a photo", " \t", photo, "请填写姓名"},
        {"a name without a photo", "张三", std::nullopt, "请上传身份证照片"},
        {"a name with an empty image", "张三", gfx::Image(), "请上传身份证照片"},
    };
    for (const auto& c : cases) {
        CardOutcome outcome;
        model->changeUserIdCardInfoWithName(c.name, c.photo, outcome.catcher());
        // The completion was already called exactly once without running the loop, so validation
        // reports synchronously. These checks also run with nobody logged in.
        ASSERT_EQ(outcome.calls, 1) << c.what << ": at once";
        EXPECT_EQ(outcome.result, nullptr) << c.what;
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_EQ(outcome.error->domain, "") << c.what;
        EXPECT_EQ(outcome.error->code, 0) << c.what;
        EXPECT_EQ(outcome.error->failureReason, c.reason) << c.what;
    }
    // Running until idle and then finding no requests shows that nothing was sent later either.
    runUntilIdle();
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(MUserInfoTest, SubmittedIdentityCardUpdatesTheMemberOnlyOnceUnderReview) {
    logIn(makeUser(42, "读者"), "token-42");
    const gfx::Image photo = solidImage(64, 40);
    const std::string cardURL = "http://img.example/card/42.jpg";

    // A status-0 answer is cached but leaves the member alone. Then the getter reports Unbound
    // while has_idcardstatus stays false.
    server.answer(kChangeCardPath, envelopeWith(1, "", makeCard(0, "").SerializePartialAsString()));
    CardOutcome unbound;
    model->changeUserIdCardInfoWithName("张三", photo, unbound.catcher());
    waitFor(unbound);
    EXPECT_FALSE(unbound.error);
    EXPECT_EQ(MUser::currentUser()->idcardstatus(), IdCardStatusUnbound);
    EXPECT_FALSE(MUser::currentUser()->has_idcardstatus()) << "status 0 leaves the record alone";
    EXPECT_EQ(userInfoNotifications, 0);
    ASSERT_NE(MUserInfo::userIdCardInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache()->status(), IdCardStatusUnbound);

    server.answer(kChangeCardPath,
                  envelopeWith(1, "", makeCard(IdCardStatusReviewing, cardURL).SerializePartialAsString()));
    CardOutcome reviewing;
    model->changeUserIdCardInfoWithName("张三", photo, reviewing.catcher());
    waitFor(reviewing);
    EXPECT_FALSE(reviewing.error);
    ASSERT_NE(reviewing.result, nullptr);
    EXPECT_EQ(reviewing.result->cardurl(), cardURL);

    auto sent = server.requestMessages<PBChangeIdCardInfoParams>(kChangeCardPath);
    // Both submissions were sent, and the second one is the reviewing round checked below.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].logininfo().uid(), 42);
    EXPECT_EQ(sent[1].logininfo().token(), "token-42");
    EXPECT_EQ(sent[1].name(), "张三");
    const auto jpeg = gfx::encodeJPEG(photo, 0.6);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(sent[1].carddata() == *jpeg) << "JPEG at quality 0.6";

    EXPECT_EQ(MUser::currentUser()->idcardstatus(), IdCardStatusReviewing);
    EXPECT_EQ(userInfoNotifications, 1);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache()->cardurl(), cardURL);
    // The uploaded bytes are kept in the card-photo store under the returned URL and kept out of
    // the shared image cache.
    EXPECT_TRUE(tvk::IdCardPhotoStore::photoData(cardURL) == sent[1].carddata()) << "the uploaded file";
    EXPECT_FALSE(gfx::ImageCache::shared()->dataFromDisk(cardURL)) << "not in the shared image cache";
    EXPECT_FALSE(gfx::ImageCache::shared()->imageFromMemory(cardURL));
}

TEST_F(MUserInfoTest, AnIdentityCardPhotoThatCannotBeMadeAJPEGIsReportedWithoutARequest) {
    logIn(makeUser(42, "读者"), "token-42");
    CardOutcome outcome;
    // Wider than a JPEG can be.
    model->changeUserIdCardInfoWithName("张三", gfx::Image(70000, 2), outcome.catcher());
    waitFor(outcome);
    // The failure comes through the completion with an empty domain and code 0, like the
    // validation errors, and no request is made.
    EXPECT_EQ(outcome.result, nullptr);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "");
    EXPECT_EQ(outcome.error->code, 0);
    EXPECT_EQ(outcome.error->failureReason, "身份证照片无法处理，请换一张照片");
    EXPECT_EQ(server.totalRequestCount(), 0u);
}

TEST_F(MUserInfoTest, AnIdentityCardWhoseMemberLeftWhileItsPhotoWasEncodedIsNotSent) {
    logIn(makeUser(42, "读者"), "token-42");
    CardOutcome outcome;
    model->changeUserIdCardInfoWithName("张三", solidImage(64, 40), outcome.catcher());
    // Logging out right after the call starts, while the photo is still being encoded.
    MUser::logout();
    ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); }));
    roundTrip();
    // The completion is never called in this case, so callers must not rely on hearing back after
    // logout.
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(server.requestCount(kChangeCardPath), 0u);
}

TEST_F(MUserInfoTest, IdentityCardPhotosAreKeptOwnerOnlyAndGoAtLogout) {
    namespace fs = std::filesystem;
    logIn(makeUser(42, "读者"), "token-42");
    const auto jpeg = gfx::encodeJPEG(solidImage(80, 50), 0.6);
    ASSERT_TRUE(jpeg);
    const std::string cardURL = server.url("cards/42.jpg");
    // A raw body rather than an envelope, because photo downloads are plain image bytes.
    server.answer("cards/42.jpg", testsupport::Reply::raw(*jpeg));
    // A folder left with wider rights by an earlier run is narrowed.
    fs::create_directories(tvk::IdCardPhotoStore::folder());
    // Opened wide on purpose, so the check below shows the folder is narrowed to the owner.
    fs::permissions(tvk::IdCardPhotoStore::folder(), fs::perms::all);

    std::optional<gfx::Image> downloaded;
    int calls = 0;
    model->getIdCardPhoto(cardURL, [&](std::optional<gfx::Image> photo) {
        ++calls;
        downloaded = std::move(photo);
    });
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->pixelWidth(), 80);
    EXPECT_FALSE(gfx::ImageCache::shared()->dataFromDisk(cardURL)) << "not in the shared image cache";

    const fs::path file = tvk::IdCardPhotoStore::pathForURL(cardURL);
    // Store writes are flushed before the file and its rights are checked.
    tvk::finishStoreWrites();  // files are written off the main thread
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(file.parent_path(), tvk::IdCardPhotoStore::folder());
    EXPECT_EQ(tvk::IdCardPhotoStore::folder().string().rfind(home().string(), 0), 0u) << "in the app home";
    EXPECT_EQ(fs::status(tvk::IdCardPhotoStore::folder()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The stored photo is shown again without a download.
    std::optional<gfx::Image> stored;
    // No loop is run before the assertion, so a stored photo is delivered synchronously.
    model->getIdCardPhoto(cardURL, [&](std::optional<gfx::Image> photo) { stored = std::move(photo); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(server.requestCount("cards/42.jpg"), 1u);

    // A missing photo gives nothing and stores nothing.
    std::optional<gfx::Image> missing = gfx::Image();
    calls = 0;
    model->getIdCardPhoto(server.url("cards/none.jpg"), [&](std::optional<gfx::Image> photo) {
        ++calls;
        missing = std::move(photo);
    });
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(tvk::IdCardPhotoStore::photoData(server.url("cards/none.jpg")));

    MUser::logout();
    // The photo is gone from the store at once, while the folder itself is only removed once the
    // writes are flushed.
    EXPECT_FALSE(tvk::IdCardPhotoStore::photoData(cardURL));
    tvk::finishStoreWrites();
    EXPECT_FALSE(fs::exists(tvk::IdCardPhotoStore::folder())) << "the photos go at logout";
}

TEST_F(MUserInfoTest, AnIdentityCardPhotoIsShownReducedDownloadedOrStored) {
    logIn(makeUser(42, "读者"), "token-42");
    // A 4000 by 2000 image. Both paths must deliver it at 1500 by 750, keeping the 2:1 ratio.
    const auto png = gfx::encodePNG(solidImage(4000, 2000));
    ASSERT_TRUE(png);
    const std::string cardURL = server.url("cards/large.png");
    server.answer("cards/large.png", testsupport::Reply::raw(*png));
    for (const char* from : {"downloaded", "stored"}) {
        std::optional<gfx::Image> photo;
        int calls = 0;
        model->getIdCardPhoto(cardURL, [&](std::optional<gfx::Image> p) {
            ++calls;
            photo = std::move(p);
        });
        ASSERT_TRUE(runUntil([&] { return calls > 0; })) << from;
        ASSERT_TRUE(photo) << from;
        EXPECT_EQ(photo->pixelHeight(), 750) << from;
        EXPECT_EQ(photo->pixelWidth(), 1500) << from << ": its shape kept";
        // Flushed inside the loop, so the second pass reads the stored file instead of downloading
        // again.
        tvk::finishStoreWrites();
    }
    EXPECT_EQ(server.requestCount("cards/large.png"), 1u);
}

TEST_F(MUserInfoTest, ADownloadRunningAtLogoutStoresNoPhoto) {
    logIn(makeUser(42, "读者"), "token-42");
    const auto jpeg = gfx::encodeJPEG(solidImage(80, 50), 0.6);
    ASSERT_TRUE(jpeg);
    // Held so that logout happens while the download is still on its way.
    server.answer("cards/42.jpg", testsupport::Reply::raw(*jpeg).held());
    int calls = 0;
    model->getIdCardPhoto(server.url("cards/42.jpg"), [&](std::optional<gfx::Image>) { ++calls; });
    waitUntilHeld("cards/42.jpg");
    MUser::logout();
    server.releaseAll();
    roundTrip();
    // Neither the callback nor a stored file may follow once the member has logged out.
    EXPECT_EQ(calls, 0) << "cancelled with the member's queue";
    tvk::finishStoreWrites();
    EXPECT_FALSE(std::filesystem::exists(tvk::IdCardPhotoStore::folder()));
}

TEST_F(MUserInfoTest, ReadIdentityCardCopiesAChangedStatusIntoTheMember) {
    PBUser user = makeUser(42, "读者");
    user.set_idcardstatus(IdCardStatusReviewing);
    logIn(user, "token-42");

    server.answer(kCardPath,
                  envelopeWith(1, "", makeCard(IdCardStatusReviewing, "u").SerializePartialAsString()));
    CardOutcome same;
    model->getUserIdCardInfo(same.catcher());
    waitFor(same);
    // The member already had the reviewing status, so the answer triggers no new store and no
    // notification.
    EXPECT_EQ(userInfoNotifications, 0) << "an unchanged status is not stored again";
    auto sent = server.requestMessages<PBUserTokenParams>(kCardPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 42);
    EXPECT_EQ(sent[0].token(), "token-42");

    // Unlike the submit call, a read with an Unbound answer counts as a change and is stored,
    // which brings the notification count to two.
    for (int status : {IdCardStatusRejected, IdCardStatusUnbound}) {
        server.answer(kCardPath, envelopeWith(1, "", makeCard(status, "u").SerializePartialAsString()));
        CardOutcome changed;
        model->getUserIdCardInfo(changed.catcher());
        waitFor(changed);
        EXPECT_FALSE(changed.error);
        EXPECT_EQ(MUser::currentUser()->idcardstatus(), status);
        EXPECT_EQ(MUserInfo::userIdCardInfoCache()->status(), status);
    }
    EXPECT_EQ(userInfoNotifications, 2);
}

// Every call that reads a message answer; each starts on a fresh model.
struct MessageCall {
    const char* path;
    // A plain function pointer, so the table's lambdas must capture nothing. The done callback is
    // passed in by value instead.
    void (*start)(MUserInfo&, std::function<void(bool answered, std::optional<base::Error>)>);
};

const MessageCall kMessageCalls[] = {
    {kDetailPath,
     [](MUserInfo& m, auto done) {
         m.getUserDetailInfo([done](auto info, auto error) { done(info != nullptr, error); });
     }},
    {kChangeDetailPath,
     [](MUserInfo& m, auto done) {
         m.changeUserDetailInfo(makeInfo(makeUser(42, "新名字")),
                                [done](auto info, auto error) { done(info != nullptr, error); });
     }},
    {kChangeCardPath,
     [](MUserInfo& m, auto done) {
         m.changeUserIdCardInfoWithName("张三", solidImage(8, 8),
                                        [done](auto card, auto error) { done(card != nullptr, error); });
     }},
    {kCardPath,
     [](MUserInfo& m, auto done) {
         m.getUserIdCardInfo([done](auto card, auto error) { done(card != nullptr, error); });
     }},
};

TEST_F(MUserInfoTest, FailedOrBrokenAnswersKeepNothing) {
    PBUser user = makeUser(42, "读者");
    // The approved status and nickname make any wrongful write to the member record visible in the
    // checks at the end.
    user.set_idcardstatus(IdCardStatusApproved);
    logIn(user, "token-42");
    struct Case {
        const char* what;
        testsupport::Reply reply;
        const char* domain;
        int code;
    };
    const Case cases[] = {
        {"a server error", envelopeWith(-5, "资料不存在", makeCard(3, "u").SerializePartialAsString()),
         "接口错误", -5},
        {"bytes that are not a message", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), "服务器异常", -1},
    };
    for (const auto& c : cases) {
        for (const auto& call : kMessageCalls) {
            server.answer(call.path, c.reply);
            // A fresh model for each call, so a cancellation or hold left by one call cannot
            // affect the next.
            auto fresh = std::make_shared<MUserInfo>();
            int calls = 0;
            // Starts true, so the check below shows the callback reported no result.
            bool answered = true;
            std::optional<base::Error> error;
            call.start(*fresh, [&](bool a, std::optional<base::Error> e) {
                ++calls;
                answered = a;
                error = std::move(e);
            });
            ASSERT_TRUE(runUntil([&] { return calls > 0; })) << c.what << " " << call.path;
            EXPECT_FALSE(answered) << c.what << " " << call.path;
            ASSERT_TRUE(error) << c.what << " " << call.path;
            EXPECT_EQ(error->domain, c.domain) << c.what << " " << call.path;
            EXPECT_EQ(error->code, c.code) << c.what << " " << call.path;
        }
    }
    EXPECT_EQ(MUserInfo::userInfoCache(), nullptr);
    EXPECT_EQ(MUserInfo::userIdCardInfoCache(), nullptr);
    EXPECT_EQ(MUser::currentUser()->nickname(), "读者");
    EXPECT_EQ(MUser::currentUser()->idcardstatus(), IdCardStatusApproved);
    EXPECT_EQ(userInfoNotifications, 0);
}

TEST_F(MUserInfoTest, FreeingTheModelOrLoggingOutCancelsTheRequest) {
    logIn(makeUser(42, "读者"), "token-42");
    const std::string answer = makeInfo(makeUser(42, "读者")).SerializePartialAsString();

    server.answer(kDetailPath, envelopeWith(1, "", answer).held());
    InfoOutcome freed;
    model->getUserDetailInfo(freed.catcher());
    waitUntilHeld(kDetailPath);
    // The model is freed while its answer is held, then the answer is released.
    model.reset();
    server.release(kDetailPath);
    roundTrip();
    EXPECT_EQ(freed.calls, 0);
    // The first answer's thread must have let go before the second is waited for, else that wait sees it.
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kDetailPath) == 0; }));

    // The profile calls run on the user queue, which logout empties.
    server.answer(kDetailPath, envelopeWith(1, "", answer).held());
    auto kept = std::make_shared<MUserInfo>();
    InfoOutcome cleared;
    kept->getUserDetailInfo(cleared.catcher());
    waitUntilHeld(kDetailPath);
    // The queue is cleared without logging out, so the empty cache below shows the answer was
    // dropped rather than the cache cleared by a logout.
    tvk::TVKConnection::clearUserContentionQueue();
    server.release(kDetailPath);
    roundTrip();
    EXPECT_EQ(cleared.calls, 0);
    EXPECT_EQ(MUserInfo::userInfoCache(), nullptr);
}

}  // namespace
