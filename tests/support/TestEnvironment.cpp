#include "tests/support/TestEnvironment.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/base/Date.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"
#include "platform/gfx/Screenshot.h"

namespace testsupport {

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        constexpr uint64_t kRoomNeeded = uint64_t{1} << 30;
        struct statvfs memory {};
        if (::statvfs("/dev/shm", &memory) == 0 && ::access("/dev/shm", W_OK) == 0 &&
            uint64_t{memory.f_bavail} * memory.f_frsize >= kRoomNeeded)
            return std::filesystem::path("/dev/shm");
        return std::filesystem::temp_directory_path();
    }();
    return folder;
}

void TestEnvironment::SetUp() {
    std::random_device rd;
    home_ = scratchFolder() /
            ("tovika-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(home_);
    // Child processes of a test (the app run by a test) find the same home through the variable.
    ::setenv("TOVIKA_HOME", home_.c_str(), 1);
    // Temporary files of the code under test (the browser's profile) and of child programs go there too.
    ::setenv("TMPDIR", scratchFolder().c_str(), 1);
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    // A test may point the variable at a package of its own.
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
    gfx::setScreenshotFolder(TEST_SCREENSHOT_DIR);
    ::setenv("TZ", "Asia/Shanghai", 1);
    base::resetTimeZone();
    loop().bindToCurrentThread();
    loop().clear();
    loop().useManualClock(kTestStartTime);
    base::testing::resetAll();
}

void TestEnvironment::TearDown() {
    loop().clear();
    base::testing::resetAll();
    loop().clear();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

}  // namespace testsupport
