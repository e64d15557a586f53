/*
 * Tests mx_udid, which gives the MD5 text of the identifier for vendor and stores it in the
 * keychain cache under "UDID_Keychain". A stored value wins over a changed machine identifier. The
 * value is kept in memory for the rest of a run. Nothing is made or stored when there is no
 * identifier for vendor. newRun stands in for a restart: it resets process state and points the
 * vendor identifier at a freshly written machine-id file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/store/DeviceIdentifier.h"
#include "core/store/TVKCache.h"
#include "core/util/MD5.h"
#include "platform/base/Testing.h"
#include "platform/base/VendorIdentifier.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using tvk::mx_udid;
using tvk::TVKCache;
using tvk::TVKCacheTypeKeychain;

class DeviceIdentifierTest : public testsupport::TestEnvironment {
  protected:
    // The next run of the app, on a machine with this machine identifier.
    void newRun(const std::string& machineId) {
        // Resetting first makes the next call work out the identifier again from the new file.
        base::testing::resetAll();
        std::filesystem::path path = home() / "machine-id";
        std::ofstream(path) << machineId;
        base::setMachineIdPathForTesting(path);
    }

    static std::optional<std::string> stored() {
        return TVKCache::stringObjectForKey("UDID_Keychain", TVKCacheTypeKeychain);
    }
};

TEST_F(DeviceIdentifierTest, KeptAcrossRunsUntilTheItemIsRemoved) {
    newRun("11111111111111111111111111111111");
    auto first = mx_udid();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, mxc_MD5OfText(*base::identifierForVendor()));
    EXPECT_EQ(stored(), first);

    // The stored item wins over a changed identifier for vendor.
    newRun("22222222222222222222222222222222");
    EXPECT_EQ(mx_udid(), first);

    // Removing the stored item mid-run does not change the answer, because this run already holds
    // the value.
    TVKCache::setObject(nullptr, "UDID_Keychain", TVKCacheTypeKeychain);
    EXPECT_EQ(mx_udid(), first) << "worked out once per run";
    // Only on a new run, with the item gone, is the identifier worked out again from the changed
    // machine id.
    newRun("22222222222222222222222222222222");
    auto second = mx_udid();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, mxc_MD5OfText(*base::identifierForVendor()));
    EXPECT_EQ(stored(), second);
}

TEST_F(DeviceIdentifierTest, NothingWhenThereIsNoIdentifierForVendor) {
    // An empty machine-id file leaves no identifier for vendor, so mx_udid gives nothing and
    // stores nothing.
    newRun("");
    EXPECT_FALSE(mx_udid());
    EXPECT_FALSE(stored());

    newRun("33333333333333333333333333333333");
    auto udid = mx_udid();
    ASSERT_TRUE(udid);
    // An MD5 digest written in hex is 32 characters.
    EXPECT_EQ(udid->size(), 32u);
}

}  // namespace
}  // namespace tvk
