#include "platform/base/FileCache.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include "platform/base/AtomicFile.h"
#include "platform/base/Digest.h"
#include "platform/base/Paths.h"
#include "platform/base/ValueArchive.h"

namespace base {
namespace {

// Leaves room for the temporary file's prefix and suffix within the 255 bytes of a file name.
constexpr size_t kMaxNameLength = 200;

std::string hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

std::string sha256Hex(const std::string& text) {
    const Bytes sum = digest(DigestKind::SHA256, text);
    return hex(reinterpret_cast<const unsigned char*>(sum.data()), sum.size());
}

bool keptAsIs(unsigned char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c == '-' || c == '_') return true;
    // A leading dot would hide the file and could read as "." or "..".
    return c == '.' && !first;
}

// Once per folder and process: a writer killed mid-write leaves its temporary file behind.
// Never destroyed: a writer's queue may still open a cache while the process exits.
void removeStaleTemporariesOnce(const std::filesystem::path& folder) {
    static auto* mutex = new std::mutex;
    static auto* cleaned = new std::set<std::string>;
    std::lock_guard lock(*mutex);
    if (cleaned->insert(folder.native()).second) removeStaleTemporaries(folder);
}

}  // namespace

FileCache::FileCache(std::filesystem::path folder, std::optional<std::filesystem::perms> folderMode)
    : folder_(std::move(folder)), folderMode_(folderMode) {
    removeStaleTemporariesOnce(folder_);
}

FileCache FileCache::named(const std::string& name) {
    return FileCache(cachesDirectory() / fileNameForKey(name), std::filesystem::perms::owner_all);
}

std::string FileCache::fileNameForKey(const std::string& key) {
    // The empty key gets a name no other key can have.
    if (key.empty()) return "%";
    std::string name;
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (keptAsIs(c, i == 0)) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += hex(&c, 1);
        }
    }
    // '#' is always escaped above, so digest names never meet escaped ones.
    if (name.size() > kMaxNameLength) return std::string("#").append(sha256Hex(key));
    return name;
}

bool FileCache::ensureFolder() const {
    std::error_code ec;
    std::filesystem::create_directories(folder_.parent_path(), ec);
    // Made with its mode at once, so a private folder is never open to others, not even briefly.
    auto mode = folderMode_ ? static_cast<mode_t>(*folderMode_) : static_cast<mode_t>(0777);
    ::mkdir(folder_.c_str(), mode);
    if (!std::filesystem::is_directory(folder_, ec)) return false;
    if (folderMode_) {
        std::filesystem::permissions(folder_, *folderMode_, std::filesystem::perm_options::replace, ec);
        if (ec) return false;
    }
    return true;
}

bool FileCache::setObject(const Value& value, const std::string& key) const {
    auto archive = archiveValue(value);
    if (!archive || !ensureFolder()) return false;
    return writeFileAtomically(folder_ / fileNameForKey(key), *archive);
}

std::optional<Value> FileCache::objectForKey(const std::string& key) const {
    auto archive = readWholeFile(folder_ / fileNameForKey(key));
    if (!archive) return std::nullopt;
    return unarchiveValue(*archive);
}

bool FileCache::removeObjectForKey(const std::string& key) const {
    std::error_code ec;
    std::filesystem::remove(folder_ / fileNameForKey(key), ec);
    return !ec;
}

}  // namespace base
