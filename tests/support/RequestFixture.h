#pragma once

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace testsupport {

// A model's calls against the test server.
class RequestFixture : public TestEnvironment {
  protected:
    // Made before the environment's reset, so the API base address is this server's.
    TestServer server;

    // Until the completion caught by `outcome` (an Outcome or ErrorOutcome) has run.
    template <class O>
    void waitFor(const O& outcome) {
        ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    }
    // Until the server holds the one request to `path`.
    void waitUntilHeld(const char* path) {
        ASSERT_TRUE(runUntil([&] { return server.heldCount(path) == 1; }));
    }
};

}  // namespace testsupport
