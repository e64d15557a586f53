#include "core/net/DataEncrypt.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "config/BuildConfig.h"

namespace tvk {

namespace {

// XORs the bytes in place with the table from the key's index on. The table is laid out many times
// over in one pad, so long stretches are XORed by a plain loop the compiler runs many bytes at once;
// each stretch is a whole number of tables, so the next one starts at the same place in the pad.
void scramble(char* data, size_t size, uint32_t key) {
    constexpr auto& table = config::kDataEncryptTable;
    constexpr size_t kTablesPerStretch = 64;
    constexpr size_t kStretch = table.size() * kTablesPerStretch;
    static const auto pad = [&] {
        std::array<uint8_t, kStretch + table.size()> p{};
        for (size_t j = 0; j < p.size(); ++j) p[j] = table[j % table.size()];
        return p;
    }();
    const uint8_t* from = pad.data() + key % table.size();
    while (size > 0) {
        const size_t stretch = std::min(size, kStretch);
        for (size_t k = 0; k < stretch; ++k)
            data[k] = static_cast<char>(static_cast<uint8_t>(data[k]) ^ from[k]);
        data += stretch;
        size -= stretch;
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
