/*
 * Hashes the bytes with the platform MD5 digest and writes each digest byte as two upper-case hex
 * digits, high half first. The text variant first turns away any text holding a byte of 0x80 or
 * above.
 */
#include "core/util/MD5.h"

#include <algorithm>

#include "platform/base/Digest.h"

namespace tvk {

std::string mxc_MD5(const base::Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const base::Bytes digest = base::digest(base::DigestKind::MD5, bytes);
    std::string hex(digest.size() * 2, '\0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // Unsigned, so a byte such as 0xC3 indexes kDigits[12] then kDigits[3], giving "C3".
        const auto byte = static_cast<unsigned char>(digest[i]);
        hex[2 * i] = kDigits[byte >> 4];
        hex[2 * i + 1] = kDigits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> mxc_MD5OfText(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return std::nullopt;
    return mxc_MD5(text);
}

}  // namespace tvk
