#include "core/util/MD5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace tvk {

std::string mxc_MD5(const base::Bytes& bytes) {
    // Fetched once: looking the digest up by name on every call cost more than the digest itself.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // One context per thread, kept: made and freed for each digest it cost as much again.
    static thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestInit_ex2(context.get(), md5, nullptr);
    EVP_DigestUpdate(context.get(), bytes.data(), bytes.size());
    EVP_DigestFinal_ex(context.get(), digest, &length);
    std::string hex(length * 2, '\0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0xF];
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
