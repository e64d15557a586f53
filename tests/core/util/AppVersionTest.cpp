/*
 * Checks how the app's version text and build number are read from the package's info dictionary.
 * SetUp saves the resources directory variable, and TearDown restores it or clears it. This lets
 * every case point the variable at a fresh package. usePackage writes the dictionary as a binary
 * property list, points the variable at it and resets shared state, so the next read sees the new
 * file. The build number is the leading integer of the build entry, clamped to the int range.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "core/util/AppVersion.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

// Each case reads a package of its own, with the info dictionary it writes.
class AppVersionTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // The variable is remembered only when it is set, so TearDown can tell an absent variable
        // from a set one and unset it rather than set it to empty.
        if (const char* dir = std::getenv("TOVIKA_RESOURCES")) savedResources_ = dir;
    }

    void TearDown() override {
        if (savedResources_) {
            ::setenv("TOVIKA_RESOURCES", savedResources_->c_str(), 1);
        } else {
            ::unsetenv("TOVIKA_RESOURCES");
        }
        TestEnvironment::TearDown();
    }

    void usePackage(const base::ValueDict& info) {
        const auto dir = home() / "package";
        std::filesystem::create_directories(dir);
        const auto plist = base::binaryPropertyList(base::Value(info));
        ASSERT_TRUE(plist);
        std::ofstream(dir / "Info.plist", std::ios::binary) << *plist;
        ::setenv("TOVIKA_RESOURCES", dir.c_str(), 1);
        // Resets shared state after the variable changes, so each pass of a loop reads the package
        // it just wrote.
        base::testing::resetAll();
    }

  private:
    std::optional<std::string> savedResources_;
};

TEST_F(AppVersionTest, BuildVersionIsItsLeadingNumber) {
    struct Case {
        std::optional<std::string> build;
        int number;
    };
    // Only leading digits count, after any leading spaces: "1.2" gives 1 and "12b" gives 12. No
    // leading digit, as in "abc", "" or ".5", gives 0, and so does a missing entry.
    const Case cases[] = {
        {"37", 37},
        {"1.2", 1},
        {"12b", 12},
        {" 8", 8},
        {"abc", 0},
        {"", 0},
        {".5", 0},
        {std::nullopt, 0},
        {"99999999999", 2147483647},  // beyond int: the largest int, not a wrapped value
    };
    for (const auto& c : cases) {
        base::ValueDict info{{"CFBundleShortVersionString", "2.3.1"}};
        // A null build leaves the key out of the dictionary altogether.
        if (c.build) info[base::key("CFBundleVersion")] = *c.build;
        usePackage(info);
        EXPECT_EQ(appBuildVersion(), c.number) << c.build.value_or("(missing)");
    }
}

TEST_F(AppVersionTest, ShortVersionOrNothing) {
    usePackage({{"CFBundleShortVersionString", "2.3.1"}, {"CFBundleVersion", "40"}});
    EXPECT_EQ(appVersion(), "2.3.1");
    // Without the short version entry appVersion gives nothing, while the build number is still
    // read from its own entry.
    usePackage({{"CFBundleVersion", "40"}});
    EXPECT_EQ(appVersion(), std::nullopt);
    EXPECT_EQ(appBuildVersion(), 40);
}

}  // namespace
}  // namespace tvk
