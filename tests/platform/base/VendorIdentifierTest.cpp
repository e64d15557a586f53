/*
 * Checks the per-vendor identifier built from the machine id file and the bundle identifier. It
 * must be an upper-case, UUID-shaped string with version digit 8. Apps whose identifiers share the
 * same leading parts get the same identifier, while another vendor or another machine gets a
 * different one. It is absent when either input is missing or blank. The fixture writes both
 * inputs under the test home and points the library at them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "platform/base/Testing.h"
#include "platform/base/VendorIdentifier.h"
#include "tests/support/TestEnvironment.h"

namespace {

class VendorIdentifierTest : public testsupport::TestEnvironment {
protected:
    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        TestEnvironment::TearDown();
    }

    void useMachineId(const std::string& id) {
        std::filesystem::path path = home() / "machine-id";
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is handed over.
        std::ofstream(path) << id;
        base::setMachineIdPathForTesting(path);
    }

    // A package of its own, with this bundle identifier (none when empty).
    void useBundleIdentifier(const std::string& identifier) {
        std::filesystem::path dir = home() / ("bundle-" + identifier);
        std::filesystem::create_directories(dir);
        // A minimal XML property list. An empty identifier writes a dict with no
        // CFBundleIdentifier key at all.
        std::ofstream(dir / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            << (identifier.empty() ? "" : "<key>CFBundleIdentifier</key><string>" + identifier + "</string>")
            << "</dict></plist>";
        ::setenv("TOVIKA_RESOURCES", dir.c_str(), 1);
        std::filesystem::path machinePath = home() / "machine-id";
        // resetAll drops cached state so the new bundle is read. The machine id path is then set
        // again to the file that useMachineId last wrote.
        base::testing::resetAll();
        base::setMachineIdPathForTesting(machinePath);
    }
};

TEST_F(VendorIdentifierTest, StablePerMachineAndVendor) {
    useMachineId("0123456789abcdef0123456789abcdef\n");
    useBundleIdentifier("com.example.reader");
    auto id = base::identifierForVendor();
    ASSERT_TRUE(id);
    // Version digit 8 and a variant digit from 8 to B, with upper-case hex throughout.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-8[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(*id, uuid)) << *id;
    // A repeated call gives the same value.
    EXPECT_EQ(base::identifierForVendor(), id);

    useBundleIdentifier("com.example.notes");
    // Only the last part of the identifier differs, and the result stays the same.
    EXPECT_EQ(base::identifierForVendor(), id) << "another app of the same vendor";

    useBundleIdentifier("org.other.reader");
    EXPECT_NE(base::identifierForVendor(), id);

    useBundleIdentifier("com.example.reader");
    // Same bundle, another machine id: the identifier changes.
    useMachineId("fedcba9876543210fedcba9876543210");
    EXPECT_NE(base::identifierForVendor(), id);
}

TEST_F(VendorIdentifierTest, NothingWithoutMachineOrVendor) {
    useMachineId("0123456789abcdef0123456789abcdef");
    useBundleIdentifier("");
    EXPECT_FALSE(base::identifierForVendor());

    useBundleIdentifier("com.example.reader");
    // A file holding only whitespace counts as no machine id, as does a path with no file.
    useMachineId(" \n");
    EXPECT_FALSE(base::identifierForVendor());
    base::setMachineIdPathForTesting(home() / "missing");
    EXPECT_FALSE(base::identifierForVendor());
}

}  // namespace
