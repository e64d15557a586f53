/*
 * Shared fixture that runs the app's models against an in-process sample server. Each test gets
 * its own server loaded with the repository's content, the app's API base is pointed at it through
 * TOVIKA_API_BASE_URL, and the network is forced reachable. SetUp and TearDown pair up so the
 * variable is restored for later tests. await and logIn give subclasses a blocking way to use the
 * asynchronous models.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "accounts/MUser.h"
#include "platform/net/Reachability.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"
#include "tools/sample_server/SampleServer.h"

namespace sampletest {

// The sample member's credentials, which the earnings and content tests log in with.
inline constexpr const char* kMemberPhone = "13800138000";
inline constexpr const char* kMemberPassword = "tovika123";

// A fresh sample server with the repository's content for each test, as the app's API base, and the
// network reachable.
class SampleServerTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        server = std::make_unique<sample::SampleServer>(TOVIKA_SAMPLE_CONTENT_DIR);
        server->start();
        // Any earlier value is kept so that TearDown can put it back.
        if (const char* previous = std::getenv("TOVIKA_API_BASE_URL")) previousBase_ = previous;
        ::setenv("TOVIKA_API_BASE_URL", server->baseUrl().c_str(), 1);
    }

    void TearDown() override {
        TestEnvironment::TearDown();
        server.reset();
        // Restores the earlier value, or removes the variable if there was none.
        if (previousBase_) {
            ::setenv("TOVIKA_API_BASE_URL", previousBase_->c_str(), 1);
        } else {
            ::unsetenv("TOVIKA_API_BASE_URL");
        }
    }

    // Waits for a completion that counts its calls.
    template <class Outcome>
    void await(const Outcome& outcome) {
        // A timeout fails the test. Because ASSERT only returns from await itself, the caller
        // still goes on to read the outcome.
        ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; })) << "no answer from the sample server";
    }

    // Returns nullopt when the login succeeded, and the error otherwise.
    std::optional<base::Error> logIn(const std::string& phone = kMemberPhone,
                                     const std::string& password = kMemberPassword) {
        auto user = std::make_shared<tvk::MUser>();
        testsupport::ErrorOutcome outcome;
        user->loginWithUsername(phone, password, outcome.catcher());
        await(outcome);
        return outcome.error;
    }

    std::unique_ptr<sample::SampleServer> server;

  private:
    // Lives as long as the fixture, so the models treat the network as reachable for the whole
    // test.
    net::ScopedReachabilityOverride reachable_{true};
    std::optional<std::string> previousBase_;
};

}  // namespace sampletest
