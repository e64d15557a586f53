#include "core/net/Base64.h"

#include <array>
#include <cstdint>

namespace tvk {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 64;
constexpr uint8_t kInvalid = 0x80;

// Character to its 6-bit value; kInvalid for anything outside the alphabet ('=' included).
constexpr std::array<uint8_t, 256> kValues = [] {
    std::array<uint8_t, 256> values{};
    values.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = i;
    return values;
}();

uint8_t valueOf(char c) { return kValues[static_cast<uint8_t>(c)]; }

void putQuad(char*& out, uint32_t n) {
    out[0] = kAlphabet[(n >> 18) & 63];
    out[1] = kAlphabet[(n >> 12) & 63];
    out[2] = kAlphabet[(n >> 6) & 63];
    out[3] = kAlphabet[n & 63];
    out += 4;
}

uint32_t triple(const unsigned char* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

}  // namespace

std::string base64EncodedLines64(const base::Bytes& data) {
    const size_t size = data.size();
    const size_t characters = (size + 2) / 3 * 4;
    const size_t breaks = characters == 0 ? 0 : (characters - 1) / kLineLength;
    std::string text(characters + 2 * breaks, '\0');
    char* out = text.data();
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    constexpr size_t kBytesPerLine = kLineLength / 4 * 3;
    size_t i = 0;
    // Whole lines first, each followed by its break when more text comes.
    for (; i + kBytesPerLine <= size; i += kBytesPerLine) {
        for (size_t k = 0; k < kBytesPerLine; k += 3) putQuad(out, triple(in + i + k));
        if (i + kBytesPerLine < size) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
        }
    }
    for (; i + 3 <= size; i += 3) putQuad(out, triple(in + i));
    const size_t rest = size - i;
    if (rest > 0) {
        const uint32_t n = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        putQuad(out, n);
        out[-1] = '=';
        if (rest == 1) out[-2] = '=';
    }
    return text;
}

std::optional<base::Bytes> base64DecodeStrict(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return base::Bytes();
    // Padding only at the end of the last group: "x=" is refused, "==" and "=" are not.
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const size_t groups = text.size() / 4;
    base::Bytes out(groups * 3 - padding, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const char* in = text.data();
    uint8_t bad = 0;
    for (size_t g = 0; g + 1 < groups; ++g, in += 4, o += 3) {
        const uint8_t a = valueOf(in[0]), b = valueOf(in[1]), c = valueOf(in[2]), d = valueOf(in[3]);
        bad |= a | b | c | d;
        const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
        o[0] = static_cast<unsigned char>(n >> 16);
        o[1] = static_cast<unsigned char>(n >> 8);
        o[2] = static_cast<unsigned char>(n);
    }
    const uint8_t a = valueOf(in[0]), b = valueOf(in[1]);
    const uint8_t c = padding >= 2 ? 0 : valueOf(in[2]);
    const uint8_t d = padding >= 1 ? 0 : valueOf(in[3]);
    bad |= a | b | c | d;
    if (bad & kInvalid) return std::nullopt;
    const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
    o[0] = static_cast<unsigned char>(n >> 16);
    if (padding < 2) o[1] = static_cast<unsigned char>(n >> 8);
    if (padding < 1) o[2] = static_cast<unsigned char>(n);
    return out;
}

}  // namespace tvk
