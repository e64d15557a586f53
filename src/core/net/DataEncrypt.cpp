#include "core/net/DataEncrypt.h"

#include <cstdlib>

#include "config/BuildConfig.h"

namespace tvk {

base::Bytes encodeBytes(const base::Bytes& data, uint32_t key) {
    const auto& table = config::kDataEncryptTable;
    base::Bytes out(data);
    size_t i = key % table.size();
    for (char& c : out) {
        c = static_cast<char>(static_cast<uint8_t>(c) ^ table[i]);
        i = (i + 1) % table.size();
    }
    return out;
}

base::Bytes decodeBytes(const base::Bytes& data, uint32_t key) { return encodeBytes(data, key); }

std::optional<base::Bytes> encodeRandBytes(const base::Bytes& data) {
    if (data.empty()) return std::nullopt;
    // The key only varies the bytes on the wire; it protects nothing, so the unseeded rand() serves.
    const uint32_t key = static_cast<uint32_t>(std::rand() % 127);
    base::Bytes out = encodeBytes(data, key);
    out.push_back(static_cast<char>(key));
    return out;
}

std::optional<base::Bytes> decodeRandBytes(const base::Bytes& data) {
    if (data.size() < 2) return std::nullopt;
    const uint32_t key = static_cast<uint8_t>(data.back());
    return decodeBytes(data.substr(0, data.size() - 1), key);
}

}  // namespace tvk
