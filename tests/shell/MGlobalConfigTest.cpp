/*
 * Tests MGlobal's app configuration against a local test server: fetching it, storing it scrambled
 * in the keychain cache, reading it back after a simulated restart, keeping it when an answer
 * fails or does not parse, and choosing the WeChat account. Each test starts from a fresh
 * TestEnvironment. restart() resets the singletons, so the next read comes from storage rather
 * than memory. fetch() starts getAppConfigFromNet and runs the loop until the completion fires. A
 * held answer lets a test read the configuration while a request is still in flight, and
 * usePackageWithUrlTypes swaps in a package through TOVIKA_RESOURCES, which TearDown clears again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/BuildConfig.h"
#include "core/net/DataEncrypt.h"
#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "shell/MGlobal.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::Reply;
using tvk::MGlobal;
using tvk::MGlobalMemCache;
using tvk::TVKCache;

// Path the test server matches configuration requests on; every fetch in this file is answered
// through it.
constexpr const char* kConfigPath = "global/getConfig";
// Keychain cache key of the stored configuration; storedBytes and storeScrambled use it to reach
// the stored copy directly, without going through MGlobal.
constexpr const char* kConfigKey = "MGlobalAppConfigCache";
// A length that runs past the end: no message.
const base::Bytes kUnreadable(
    "\x0a\x05"
    "ab",
    4);

// Sets one field in each of three sub-messages, so each of viewConfig, adConfig and
// browserShareConfig can be told apart from the empty defaults; share type 1 differs from the 0
// read on first launch.
PBConfig makeConfig(const std::string& aboutURL, bool displayAllAd) {
    PBConfig config;
    config.mutable_viewconfig()->set_abouturl(aboutURL);
    config.mutable_adconfig()->set_displayallad(displayAllAd);
    config.mutable_browsershareconfig()->set_weibosharedtype(1);
    return config;
}

class MGlobalConfigTest : public testsupport::TestEnvironment {
  protected:
    testsupport::TestServer server;

    // Clears the resources variable before the base TearDown, so a package written by one test is
    // not read by the next.
    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        TestEnvironment::TearDown();
    }

    // What a new process sees: the singletons start again and read the app home.
    static void restart() { base::testing::resetAll(); }

    // A package of our own whose URL types have these schemes, in order.
    void usePackageWithUrlTypes(const std::vector<std::vector<std::string>>& types) {
        // Writes an Info.plist under the app home in which each inner vector becomes one
        // CFBundleURLTypes entry, with its schemes in the given order.
        const auto package = home() / "package";
        std::filesystem::create_directories(package);
        std::ofstream plist(package / "Info.plist");
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              << "<key>CFBundleIdentifier</key><string>com.tovika.reader</string>"
              << "<key>CFBundleVersion</key><string>1</string><key>CFBundleURLTypes</key><array>";
        for (const auto& schemes : types) {
            plist << "<dict><key>CFBundleURLSchemes</key><array>";
            for (const auto& scheme : schemes) plist << "<string>" << scheme << "</string>";
            plist << "</array></dict>";
        }
        plist << "</array></dict></plist>\n";
        // Closing flushes the file before restart() makes the bundle read it.
        plist.close();
        ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
        // The restart comes after setenv, so the singletons re-read the bundle from the new
        // package.
        restart();
    }

    // Returns the fetch's error, or nullopt on success; a timeout records a failure through EXPECT
    // rather than aborting, and the empty outcome error is then returned.
    std::optional<base::Error> fetch() {
        testsupport::ErrorOutcome outcome;
        MGlobal::getAppConfigFromNet(outcome.catcher());
        EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        return outcome.error;
    }

    static std::optional<base::Bytes> storedBytes() {
        return TVKCache::dataObjectForKey(kConfigKey, tvk::TVKCacheTypeKeychain);
    }
    // Stores bytes in the same scrambled form as a fetched answer, so MGlobal decodes them on the
    // read path as if it had written them itself.
    static void storeScrambled(const base::Bytes& bytes) {
        TVKCache::setObject(base::Value::bytes(*encodeRandBytes(bytes)), kConfigKey,
                            tvk::TVKCacheTypeKeychain);
    }
};

// With nothing stored, each accessor still returns an empty message rather than null, and the
// account falls back to the built-in app id and secret.
TEST_F(MGlobalConfigTest, FirstLaunchReadsAnEmptyConfigurationAndTheBuiltInWeChatAccount) {
    EXPECT_FALSE(MGlobal::adConfig()->displayallad());
    EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "");
    EXPECT_EQ(MGlobal::viewConfig()->tutorialurl(), "");
    EXPECT_EQ(MGlobal::browserShareConfig()->weibosharedtype(), 0);
    const PBWeChatAccount account = MGlobal::weChatAuthAccount();
    EXPECT_EQ(account.key(), config::kWeChatAppId);
    EXPECT_EQ(account.secret(), config::kWeChatAppSecret);
}

TEST_F(MGlobalConfigTest, FetchedConfigurationIsStoredScrambledAndReadAfterARestart) {
    const PBConfig config = makeConfig("http://about.example/", true);
    // An envelope with code 1 and an empty message is a successful answer in these tests; the
    // payload is the serialized configuration.
    server.answer(kConfigPath, envelopeWith(1, "", config.SerializePartialAsString()));
    EXPECT_EQ(fetch(), std::nullopt);
    ASSERT_EQ(server.requests(kConfigPath).size(), 1u);
    // The configuration request carries no data payload.
    EXPECT_FALSE(server.requests(kConfigPath)[0].has_data_p());

    auto stored = storedBytes();
    ASSERT_TRUE(stored);
    // The stored bytes differ from the plain serialization but decode back to it, so the copy is
    // kept scrambled and not in plain form.
    EXPECT_NE(*stored, config.SerializePartialAsString());
    EXPECT_EQ(decodeRandBytes(*stored), config.SerializePartialAsString());

    // After the restart the memory cache is empty, so these reads can only come from the keychain
    // copy.
    restart();
    EXPECT_TRUE(MGlobal::adConfig()->displayallad());
    EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "http://about.example/");
    EXPECT_EQ(MGlobal::browserShareConfig()->weibosharedtype(), 1);
}

// A new fetch does not clear what readers see: until its answer lands, the accessors return the
// copy read from the previous run's storage.
TEST_F(MGlobalConfigTest, ReadersSeeThePreviousRunsCopyUntilTheAnswerArrives) {
    server.answer(kConfigPath,
                  envelopeWith(1, "", makeConfig("http://old.example/", false).SerializePartialAsString()));
    ASSERT_EQ(fetch(), std::nullopt);
    restart();

    server.answer(
        kConfigPath,
        envelopeWith(1, "", makeConfig("http://new.example/", true).SerializePartialAsString()).held());
    testsupport::ErrorOutcome outcome;
    MGlobal::getAppConfigFromNet(outcome.catcher());
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kConfigPath) == 1; }));
    auto held = MGlobal::viewConfig();  // a reader keeps what it read
    EXPECT_EQ(held->abouturl(), "http://old.example/");
    EXPECT_FALSE(MGlobal::adConfig()->displayallad());

    server.release(kConfigPath);
    ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "http://new.example/");
    EXPECT_TRUE(MGlobal::adConfig()->displayallad());
    // The pointer taken before the answer still shows the old URL, so the new answer replaces the
    // shared object instead of changing the one a reader holds.
    EXPECT_EQ(held->abouturl(), "http://old.example/");
}

TEST_F(MGlobalConfigTest, AFailedOrUnreadableAnswerKeepsTheConfiguration) {
    struct Case {
        const char* name;
        Reply reply;
        const char* domain;
        int64_t code;
    };
    // A negative code gives domain "接口错误" carrying the server's code; a success code whose payload
    // does not parse gives domain "服务器异常" with code -1.
    const Case cases[] = {
        {"server error", envelopeWith(-2, "配置错误"), "接口错误", -2},
        {"unreadable answer", envelopeWith(1, "", kUnreadable), "服务器异常", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds memory directly; the check after the restart relies on setAppConfig also writing
        // the keychain copy, since a failed fetch stores nothing.
        MGlobalMemCache::instance()->setAppConfig(
            std::make_shared<const PBConfig>(makeConfig("http://kept.example/", true)));
        server.answer(kConfigPath, c.reply);
        auto error = fetch();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, c.domain);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "http://kept.example/");
        restart();
        EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "http://kept.example/");
        EXPECT_TRUE(MGlobal::adConfig()->displayallad());
    }
}

// A stored copy that does not parse reads as an empty configuration and is not cached as empty, as
// the later read shows.
TEST_F(MGlobalConfigTest, AStoredCopyThatDoesNotParseReadsEmptyAndIsReadAgainNextTime) {
    storeScrambled(kUnreadable);
    EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "");
    EXPECT_FALSE(MGlobal::adConfig()->displayallad());

    // Not remembered as empty: a good copy stored since is found on the next read.
    storeScrambled(makeConfig("http://later.example/", false).SerializePartialAsString());
    EXPECT_EQ(MGlobal::viewConfig()->abouturl(), "http://later.example/");
}

// The configured account is used only when its key exactly equals the first scheme of some URL
// type; a later scheme, a longer scheme, a type with no schemes or a missing key all fall back to
// the built-in account.
TEST_F(MGlobalConfigTest, TheConfiguredWeChatAccountOnlyWhenItsKeyIsTheFirstSchemeOfAUrlType) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> urlTypes;
        std::string key;
        bool configured;
    };
    const Case cases[] = {
        {"first scheme of the second type",
         {{"tovika"}, {"wx0123456789abcdef", "other"}},
         "wx0123456789abcdef",
         true},
        {"second scheme of a type", {{"tovika", "wx0123456789abcdef"}}, "wx0123456789abcdef", false},
        {"no URL type has it", {{"tovika"}}, "wx0123456789abcdef", false},
        {"a type without schemes", {{}}, "wx0123456789abcdef", false},
        {"prefix of a scheme", {{"wx0123456789abcdef0"}}, "wx0123456789abcdef", false},
        {"blank key", {{" "}}, " ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own package and restarts, which also empties the memory cache, so
        // the configuration is set only after the package is in place.
        usePackageWithUrlTypes(c.urlTypes);
        PBConfig config;
        config.mutable_wechatauthaccount()->set_key(c.key);
        config.mutable_wechatauthaccount()->set_secret("configured-secret");
        MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
        const PBWeChatAccount account = MGlobal::weChatAuthAccount();
        // The key and the secret are chosen together: either both come from the configuration or
        // both come from the build config.
        EXPECT_EQ(account.key(), c.configured ? c.key : std::string(config::kWeChatAppId));
        EXPECT_EQ(account.secret(),
                  c.configured ? "configured-secret" : std::string(config::kWeChatAppSecret));
    }
}

}  // namespace
}  // namespace tvk
