/*
 * Checks how the home and caches directories come from the configured application name and its
 * override variable. The fixture points HOME at the test's own directory, then restores HOME and
 * clears the override after each case.
 */
#include <cstdlib>

#include "platform/base/Paths.h"
#include "tests/support/TestEnvironment.h"

namespace {

class PathsTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        const char* user = std::getenv("HOME");
        // An unset HOME is saved as an empty string, so TearDown sets HOME to empty rather than
        // removing it.
        savedHome_ = user ? user : "";
        ::setenv("HOME", home().c_str(), 1);
    }
    void TearDown() override {
        ::setenv("HOME", savedHome_.c_str(), 1);
        ::unsetenv("PATHS_TEST_HOME");
        TestEnvironment::TearDown();
    }

  private:
    std::string savedHome_;
};

TEST_F(PathsTest, TheApplicationNamesItsHome) {
    // Without the override variable, or with it empty, the home is HOME/.local/share/<name>. A
    // non-empty value replaces that whole location.
    base::setHomeLocation({"some-app", "PATHS_TEST_HOME"});
    ::unsetenv("PATHS_TEST_HOME");
    EXPECT_EQ(base::homeDirectory(), home() / ".local/share/some-app");

    ::setenv("PATHS_TEST_HOME", "", 1);
    EXPECT_EQ(base::homeDirectory(), home() / ".local/share/some-app") << "an empty variable names nothing";

    ::setenv("PATHS_TEST_HOME", (home() / "elsewhere").c_str(), 1);
    EXPECT_EQ(base::homeDirectory(), home() / "elsewhere");
    // The caches directory sits under Library/Caches of whichever home is in effect.
    EXPECT_EQ(base::cachesDirectory(), home() / "elsewhere/Library/Caches");
    // cachesDirectory creates the folder, not just the path.
    EXPECT_TRUE(std::filesystem::is_directory(home() / "elsewhere/Library/Caches"));
}

TEST_F(PathsTest, WithoutANameTheFolderIsTheProgramsName) {
    base::setHomeLocation({});
    // With no name given, the folder falls back to the name of the running test program.
    EXPECT_EQ(base::homeDirectory(), home() / ".local/share/test_platform_base");
}

}  // namespace
