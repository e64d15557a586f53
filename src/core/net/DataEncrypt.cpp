#include "core/net/DataEncrypt.h"

#include <cstdlib>

#include "config/BuildConfig.h"

namespace tvk {

namespace {

// XORs the bytes in place with the table from the key's index on; the index wraps by a comparison,
// not a division per byte.
void scramble(char* data, size_t size, uint32_t key) {
    const auto& table = config::kDataEncryptTable;
    size_t i = key % table.size();
    for (size_t k = 0; k < size; ++k) {
        data[k] = static_cast<char>(static_cast<uint8_t>(data[k]) ^ table[i]);
        if (++i == table.size()) i = 0;
    }
}

}  // namespace

base::Bytes encodeBytes(const base::Bytes& data, uint32_t key) {
    base::Bytes out(data);
    scramble(out.data(), out.size(), key);
    return out;
}

base::Bytes decodeBytes(const base::Bytes& data, uint32_t key) { return encodeBytes(data, key); }

uint32_t randomScrambleKey() {
    // The key only varies the bytes on the wire; it protects nothing, so the unseeded rand() serves.
    return static_cast<uint32_t>(std::rand() % 127);
}

std::optional<base::Bytes> encodeRandBytes(const base::Bytes& data) {
    if (data.empty()) return std::nullopt;
    const uint32_t key = randomScrambleKey();
    base::Bytes out;
    out.reserve(data.size() + 1);
    out = data;
    out.push_back(static_cast<char>(key));
    scramble(out.data(), data.size(), key);
    return out;
}

std::optional<base::Bytes> decodeRandBytes(base::Bytes&& data) {
    if (data.size() < 2) return std::nullopt;
    const uint32_t key = static_cast<uint8_t>(data.back());
    data.pop_back();
    scramble(data.data(), data.size(), key);
    return std::move(data);
}

std::optional<base::Bytes> decodeRandBytes(const base::Bytes& data) {
    if (data.size() < 2) return std::nullopt;
    const uint32_t key = static_cast<uint8_t>(data.back());
    base::Bytes out(data, 0, data.size() - 1);
    scramble(out.data(), out.size(), key);
    return out;
}

}  // namespace tvk
