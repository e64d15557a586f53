/*
 * Encodes bytes as line-broken Base64 text and decodes unbroken text strictly, using the
 * Base64Steps tables. The encoder sizes its output exactly with encodedLinesLength, then writes
 * 48-byte lines as 64 characters each, whole groups next and a padded last group after those. The
 * decoder ORs every group value into one accumulator, so a single kBad test after the loop rejects
 * any character outside the alphabet.
 */
#include "core/net/Base64.h"

#include "core/net/Base64Steps.h"

namespace tvk {

using namespace base64;

std::string base64EncodedLines64(const base::Bytes& data) {
    const size_t size = data.size();
    // The length is exact. For 100 bytes: (102 / 3) × 4 = 136 characters, plus (135 / 64) = 2
    // breaks × 2 characters, giving 140.
    std::string text(encodedLinesLength(size), '\0');
    char* out = text.data();
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    size_t i = 0;
    // Whole lines first, each followed by its break when more text comes.
    for (; i + kBytesPerLine <= size; i += kBytesPerLine) {
        for (size_t k = 0; k < kBytesPerLine; k += 3, out += 4) putGroup(out, groupAt(in + i + k));
        // No break follows a line that ends the data. For example, 96 bytes give two lines and one
        // break, 130 characters in all.
        if (i + kBytesPerLine < size) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        }
    }
    for (; i + 3 <= size; i += 3, out += 4) putGroup(out, groupAt(in + i));
    const size_t rest = size - i;
    if (rest > 0) {
        // The missing byte is zero when only one byte remains.
        putLastGroup(out, (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0), rest);
    }
    return text;
}

std::optional<base::Bytes> base64DecodeStrict(std::string_view text) {
    // A length that is not a multiple of 4 is rejected, and empty text decodes to empty bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return base::Bytes();
    const size_t padding = paddingOf(text.data(), text.size());
    const size_t groups = text.size() / 4;
    // For example, "QQ==" has one group with a padding of 2, which gives a single byte.
    base::Bytes out(groups * 3 - padding, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const char* in = text.data();
    uint32_t bad = 0;
    // Every group except the last is decoded here; the last is read with its padding taken into
    // account.
    for (size_t g = 0; g + 1 < groups; ++g, in += 4, o += 3) {
        const uint32_t n = readGroup(in);
        bad |= n;
        storeGroup(o, n);
    }
    const uint32_t n = readLastGroup(in, padding);
    // Output already written is discarded when this check fails, because only nullopt is returned.
    if ((bad | n) & kBad) return std::nullopt;
    o[0] = static_cast<unsigned char>(n >> 16);
    // A padding of 2 keeps one byte from the last group, 1 keeps two bytes, and 0 keeps all three.
    if (padding < 2) o[1] = static_cast<unsigned char>(n >> 8);
    if (padding < 1) o[2] = static_cast<unsigned char>(n);
    return out;
}

}  // namespace tvk
