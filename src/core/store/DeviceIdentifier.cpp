/*
 * Works out the device identifier once per run under a mutex and keeps the outcome, even when it
 * is nothing, so later calls return the same answer without asking the keychain again; a testing
 * reset clears what was kept.
 */
#include "core/store/DeviceIdentifier.h"

#include <mutex>

#include "core/store/TVKCache.h"
#include "core/util/MD5.h"
#include "core/util/StringUtils.h"
#include "platform/base/Testing.h"
#include "platform/base/VendorIdentifier.h"

namespace tvk {
namespace {

const char* const kUdidKey = "UDID_Keychain";

// A non-empty stored value wins; otherwise the identifier for vendor is hashed and the hash is
// stored, so later runs read it back instead of hashing again.
std::optional<std::string> workOutUdid() {
    auto stored = TVKCache::stringObjectForKey(kUdidKey, TVKCacheTypeKeychain);
    if (stored && !isEmptyString(*stored)) return stored;
    auto vendor = base::identifierForVendor();
    if (!vendor) return std::nullopt;
    auto udid = mxc_MD5OfText(*vendor);
    if (!udid) return std::nullopt;
    TVKCache::setObject(*udid, kUdidKey, TVKCacheTypeKeychain);
    return udid;
}

struct RunState {
    std::mutex mutex;
    bool workedOut = false;
    std::optional<std::string> udid;
};

RunState& runState() {
    static RunState state;
    // The reset is registered once, on first use, so tests can make the next call work the
    // identifier out anew.
    static const bool registered = [] {
        base::testing::registerReset([] {
            std::lock_guard lock(state.mutex);
            state.workedOut = false;
            state.udid.reset();
        });
        return true;
    }();
    (void)registered;
    return state;
}

}  // namespace

std::optional<std::string> mx_udid() {
    RunState& state = runState();
    std::lock_guard lock(state.mutex);
    // workedOut, not udid, marks that the work is done, so a result of nothing is kept too and not
    // retried this run.
    if (!state.workedOut) {
        state.udid = workOutUdid();
        state.workedOut = true;
    }
    return state.udid;
}

}  // namespace tvk
