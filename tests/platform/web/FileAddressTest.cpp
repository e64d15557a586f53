/*
 * Tests web::fileInsideFolder and web::fileAddress against a real folder under the test's home
 * directory. The first test lays out files, a subfolder with a space in its name, and links
 * pointing into and out of the folder, then checks which addresses resolve to a file inside it.
 * The second builds addresses from awkward file names and checks that each resolves back to its
 * own path.
 */
#include "platform/web/FileAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class FileAddressTest : public testsupport::TestEnvironment {};

TEST_F(FileAddressTest, NamesOnlyFilesThatLieInsideTheFolder) {
    // The home path is made canonical so the expected paths match results whose links have already
    // been resolved.
    const fs::path base = fs::canonical(home());
    const fs::path folder = base / "package";
    fs::create_directories(folder / "sub dir");
    std::ofstream(folder / "page.html") << "inside";
    std::ofstream(folder / "sub dir" / "a.html") << "inside";
    std::ofstream(base / "secret") << "outside";
    // The cases expect link-in to name its target, folder/page.html, and link-out to name nothing.
    fs::create_symlink(base / "secret", folder / "link-out");
    fs::create_symlink(folder / "page.html", folder / "link-in");
    const std::string root = "file://" + folder.string();

    // The cases cover accepted scheme and host spellings, literal and percent-escaped dot
    // segments, escaped slashes, backslashes, NUL, malformed escapes, control characters, query
    // and fragment text, and missing files.
    const struct {
        std::string address;
        // A nullopt here means the address must name no file at all.
        std::optional<fs::path> names;
    } cases[] = {
        {root + "/page.html", folder / "page.html"},
        {"FILE://localhost" + folder.string() + "/page.html", folder / "page.html"},
        {root + "/sub%20dir/a.html", folder / "sub dir" / "a.html"},
        {root + "/page.html?x=/../../secret#/../secret", folder / "page.html"},
        {root + "/link-in", folder / "page.html"},
        {root + "/link-out", std::nullopt},
        {root + "/../secret", std::nullopt},
        {root + "/sub%20dir/../page.html", std::nullopt},
        {root + "/%2e%2e/secret", std::nullopt},
        {root + "/%2E./secret", std::nullopt},
        {root + "/sub%20dir%2F..%2F..%2Fsecret", std::nullopt},
        {root + "/..\\secret", std::nullopt},
        {root + "/page.html%00", std::nullopt},
        {root + "/page.html%", std::nullopt},
        {root + "/page.%zzhtml", std::nullopt},
        {root + "/pa\tge.html", std::nullopt},
        {root, std::nullopt},
        {root + "/", std::nullopt},
        {root + "/missing.html", std::nullopt},
        {"file://host" + folder.string() + "/page.html", std::nullopt},
        {"file:" + folder.string() + "/page.html", std::nullopt},
        {"http://127.0.0.1" + folder.string() + "/page.html", std::nullopt},
        {"file:///etc/passwd?/../.." + folder.string() + "/page.html", std::nullopt},
        {"file:///etc/passwd#/../.." + folder.string() + "/page.html", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(web::fileInsideFolder(c.address, folder), c.names) << c.address;
    }
}

TEST_F(FileAddressTest, AnAddressBuiltFromAPathNamesThatPath) {
    const fs::path folder = fs::canonical(home()) / "package";
    const std::string names[] = {
        "plain.html",
        "with space/page.html",
        "hash#tag/page.html",
        "per%20cent/page%.html",
        "question?mark/page.html",
        "中文 目录/页面.html",
        "mixed ?#%&+;=@[]'\"/p a ge.html",
    };
    for (const std::string& name : names) {
        const fs::path file = folder / name;
        // The parent directory is created first because several names include a subfolder.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "inside";
        const std::string address = web::fileAddress(file);
        EXPECT_EQ(web::fileInsideFolder(address, folder), file) << address;
        // A raw '?' or '#' would start a query or fragment and cut the path short, so these
        // characters and spaces must be escaped.
        EXPECT_EQ(address.find_first_of(" ?#"), std::string::npos) << address;
    }
}

}  // namespace
