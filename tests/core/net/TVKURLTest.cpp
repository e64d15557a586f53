/*
 * Tests how TVKURL builds API addresses from a base taken from the TOVIKA_API_BASE_URL environment
 * variable, or from config::kApiBaseUrl when the variable is unset. The singleton reads the
 * variable only once, when it is made. Each test therefore calls base::testing::resetAll after
 * changing the environment. TearDown unsets the variable so that the next test starts from the
 * built-in base.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/BuildConfig.h"
#include "core/net/TVKURL.h"
#include "platform/base/Testing.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::TVKURL;

class TVKURLTest : public testsupport::TestEnvironment {
protected:
    void TearDown() override {
        ::unsetenv("TOVIKA_API_BASE_URL");
        TestEnvironment::TearDown();
    }
};

TEST_F(TVKURLTest, TheBaseComesFromTheEnvironmentWhenSetAndIsReadOnce) {
    ::unsetenv("TOVIKA_API_BASE_URL");
    // With the variable unset, the path is appended directly to config::kApiBaseUrl with no slash
    // added between them.
    EXPECT_EQ(TVKURL::apiUrl("user/login"), std::string(config::kApiBaseUrl) + "user/login");

    ::setenv("TOVIKA_API_BASE_URL", "http://127.0.0.1:8080/", 1);
    // The singleton already exists from the call above, so setting the variable afterwards leaves
    // its base unchanged.
    EXPECT_EQ(TVKURL::instance()->baseUrl(), config::kApiBaseUrl) << "read when the singleton was made";
    // Dropping the singleton makes the next call read the variable again.
    base::testing::resetAll();
    EXPECT_EQ(TVKURL::apiUrl("user/login"), "http://127.0.0.1:8080/user/login");
}

TEST_F(TVKURLTest, ABaseWithoutItsLastSlashGainsItAndAMalformedOneIsRefused) {
    // Each text is paired with what usableBaseUrl should return, or nullopt when it refuses the
    // text. A missing trailing slash is added, and scheme and host keep their case. A text is
    // refused when it has no http or https scheme, has an empty host, a query, a fragment or a
    // space, or has a port above 65535.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"https://api.example.com/v2", "https://api.example.com/v2/"},
        {"127.0.0.1:8080", std::nullopt},
        {"ftp://127.0.0.1/", std::nullopt},
        {"http://", std::nullopt},
        {"http://127.0.0.1:8080/?a=1", std::nullopt},
        {"http://127.0.0.1:8080/#top", std::nullopt},
        {"http://127.0.0.1 :8080/", std::nullopt},
        {"http://127.0.0.1:65535", "http://127.0.0.1:65535/"},
        {"http://127.0.0.1:65536/", std::nullopt},
        {"HTTP://Example.com/v2", "HTTP://Example.com/v2/"},
        {"not an address", std::nullopt},
    };
    for (const auto& [text, usable] : cases) EXPECT_EQ(TVKURL::usableBaseUrl(text), usable) << text;

    ::setenv("TOVIKA_API_BASE_URL", "http://127.0.0.1:8080", 1);
    base::testing::resetAll();
    // A base set without its trailing slash is completed first, so the path is joined with exactly
    // one slash.
    EXPECT_EQ(TVKURL::apiUrl("user/login"), "http://127.0.0.1:8080/user/login");
}

}  // namespace
