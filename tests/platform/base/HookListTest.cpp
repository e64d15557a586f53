/*
 * Tests HookList, which keeps hooks keyed by installer name and runs them in order. Installing
 * under an existing name replaces that entry in place, remove drops it, and
 * base::testing::resetAll empties the list. A hook may also remove itself while the list is
 * running.
 */
#include <string>
#include <vector>

#include "platform/base/HookList.h"
#include "tests/support/TestEnvironment.h"

namespace {

using HookListTest = testsupport::TestEnvironment;

TEST_F(HookListTest, InstallersKeepTheirOwnEntries) {
    static base::HookList<void(std::vector<std::string>&)> hooks;
    hooks.install("a", [](auto& seen) { seen.push_back("a"); });
    hooks.install("b", [](auto& seen) { seen.push_back("b"); });
    hooks.install("a", [](auto& seen) { seen.push_back("a2"); });  // same installer again: replaced in place

    std::vector<std::string> seen;
    hooks.run(seen);
    // "a2" runs first because the replacement keeps the first "a"'s position.
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "b"}));

    hooks.remove("a");
    seen.clear();
    hooks.run(seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));

    base::testing::resetAll();  // what the test environment does between tests
    EXPECT_TRUE(hooks.empty());
}

TEST_F(HookListTest, AHookMayRemoveItselfWhileRunning) {
    // The list is static, so the lambda can name it without a capture.
    static base::HookList<void(int&)> hooks;
    hooks.install("once", [](int& n) {
        ++n;
        hooks.remove("once");
    });
    hooks.install("always", [](int& n) { n += 10; });
    int n = 0;
    hooks.run(n);
    hooks.run(n);
    // The first run adds 1 + 10; the second runs only "always", adding 10, for a total of 21.
    EXPECT_EQ(n, 21);
}

}  // namespace
