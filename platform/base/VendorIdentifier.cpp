/*
 * Derives a per-vendor UUID string from the machine identifier file and the main bundle's
 * identifier. machineId reads the file at a mutex-guarded path, which tests can redirect and which
 * a registered reset puts back. identifierForVendor hashes that identifier together with the
 * vendor prefix, marks the digest as a UUID and formats its first 16 bytes.
 */
#include "platform/base/VendorIdentifier.h"

#include <mutex>

#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/base/Digest.h"
#include "platform/base/Testing.h"

namespace base {
namespace {

const char* const kMachineIdPath = "/etc/machine-id";

std::mutex& pathMutex() {
    static std::mutex m;
    return m;
}

std::filesystem::path& machineIdPath() {
    // Made on first use; the reset registered here restores the real path between tests.
    static std::filesystem::path path = [] {
        testing::registerReset([] {
            std::lock_guard lock(pathMutex());
            machineIdPath() = kMachineIdPath;
        });
        return std::filesystem::path(kMachineIdPath);
    }();
    return path;
}

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t begin = s.find_first_not_of(space);
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

std::optional<std::string> machineId() {
    std::filesystem::path path;
    {
        std::lock_guard lock(pathMutex());
        // Copied under the lock so a test changing the path cannot race the file read, which runs
        // unlocked.
        path = machineIdPath();
    }
    auto contents = readWholeFile(path);
    if (!contents) return std::nullopt;
    std::string id = trimmed(*contents);
    if (id.empty()) return std::nullopt;
    return id;
}

std::string uuidText(const unsigned char* b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping; only the first 16
        // digest bytes are used.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 0xF];
    }
    return out;
}

}  // namespace

std::optional<std::string> identifierForVendor() {
    auto bundleId = Bundle::main().identifier();
    auto machine = machineId();
    if (!bundleId || bundleId->empty() || !machine) return std::nullopt;
    // Cuts at the last dot, so com.example.app gives com.example; an identifier with no dot is
    // used whole, since rfind then gives npos.
    std::string vendor = bundleId->substr(0, bundleId->rfind('.'));
    std::string seed = *machine + "\n" + vendor;
    Bytes sum = digest(DigestKind::SHA256, seed);
    auto* bytes = reinterpret_cast<unsigned char*>(sum.data());
    // A name-based UUID: version 8, RFC 4122 variant.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x80);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return uuidText(bytes);
}

void setMachineIdPathForTesting(std::filesystem::path path) {
    // Fetched before locking so the first-time setup, which registers the reset, runs outside the
    // lock.
    auto& current = machineIdPath();
    std::lock_guard lock(pathMutex());
    current = std::move(path);
}

}  // namespace base
