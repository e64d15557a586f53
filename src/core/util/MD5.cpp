#include "core/util/MD5.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/base/Format.h"

namespace tvk {

std::string mxc_MD5(const base::Bytes& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) hex += base::format("%02X", static_cast<unsigned>(digest[i]));
    return hex;
}

std::optional<std::string> mxc_MD5OfText(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return std::nullopt;
    return mxc_MD5(text);
}

}  // namespace tvk
