#pragma once

// The table-driven steps of Base64, shared by the plain codec and the wire body codec.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tvk::base64 {

inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr size_t kLineLength = 64;
inline constexpr size_t kBytesPerLine = kLineLength / 4 * 3;

// Every 12-bit value to its two characters: a group of three bytes takes two look-ups.
inline constexpr auto kPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (size_t v = 0; v < pairs.size(); ++v) pairs[v] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
    return pairs;
}();

inline uint32_t groupAt(const unsigned char* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// The four characters of the 24-bit group n.
inline void putGroup(char* out, uint32_t n) {
    std::memcpy(out, kPairs[n >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[n & 0xFFF].data(), 2);
}

// The characters of a last group of one or two bytes (the rest of n zero), with its padding.
inline void putLastGroup(char* out, uint32_t n, size_t bytes) {
    putGroup(out, n);
    out[3] = '=';
    if (bytes == 1) out[2] = '=';
}

// Characters for size bytes: whole groups of four, lines of 64 with CR LF between them.
inline size_t encodedLinesLength(size_t size) {
    const size_t characters = (size + 2) / 3 * 4;
    const size_t breaks = characters == 0 ? 0 : (characters - 1) / kLineLength;
    return characters + 2 * breaks;
}

// A character's value already shifted to its place in a group, one table per place; kBad (outside
// the 24 bits) for anything outside the alphabet, '=' included.
inline constexpr uint32_t kBad = 1u << 24;
template <int Shift>
constexpr std::array<uint32_t, 256> placedValues() {
    std::array<uint32_t, 256> values{};
    values.fill(kBad);
    for (uint32_t i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = i << Shift;
    return values;
}
inline constexpr auto kPlace0 = placedValues<18>();
inline constexpr auto kPlace1 = placedValues<12>();
inline constexpr auto kPlace2 = placedValues<6>();
inline constexpr auto kPlace3 = placedValues<0>();

// The 24-bit group of four characters, with kBad set when one is outside the alphabet.
inline uint32_t readGroup(const char* in) {
    return kPlace0[static_cast<uint8_t>(in[0])] | kPlace1[static_cast<uint8_t>(in[1])] |
           kPlace2[static_cast<uint8_t>(in[2])] | kPlace3[static_cast<uint8_t>(in[3])];
}

inline void storeGroup(unsigned char* out, uint32_t n) {
    out[0] = static_cast<unsigned char>(n >> 16);
    out[1] = static_cast<unsigned char>(n >> 8);
    out[2] = static_cast<unsigned char>(n);
}

// The padding of a text of whole groups: "==" or "=" at its end; "x=" is refused later by the '='
// left inside the last group.
inline size_t paddingOf(const char* text, size_t size) {
    if (text[size - 1] != '=') return 0;
    return text[size - 2] == '=' ? 2 : 1;
}

// The last group of a text with its padding; kBad set when a character other than the padding is
// outside the alphabet.
inline uint32_t readLastGroup(const char* in, size_t padding) {
    uint32_t n = kPlace0[static_cast<uint8_t>(in[0])] | kPlace1[static_cast<uint8_t>(in[1])];
    if (padding < 2) n |= kPlace2[static_cast<uint8_t>(in[2])];
    if (padding < 1) n |= kPlace3[static_cast<uint8_t>(in[3])];
    return n;
}

}  // namespace tvk::base64
