#include "core/net/WireBody.h"

#include <algorithm>

#include "config/BuildConfig.h"
#include "core/net/Base64Steps.h"
#include "core/net/DataEncrypt.h"

namespace tvk {

using namespace base64;

namespace {

constexpr auto& kTable = config::kDataEncryptTable;
constexpr size_t kPeriod = kTable.size();

// The scrambler's table repeated far enough that a line read from any index stays inside it.
constexpr auto kStream = [] {
    std::array<uint8_t, kPeriod + kBytesPerLine + 2> stream{};
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = kTable[i % kPeriod];
    return stream;
}();

// The scrambled bytes of a request, a line at a time, the key byte after the last.
class ScrambledLines {
  public:
    ScrambledLines(const base::Bytes& plain, uint8_t key)
        : in_(reinterpret_cast<const unsigned char*>(plain.data())),
          left_(plain.size()),
          index_(key % kPeriod),
          key_(key) {}

    // The next count bytes (at most a line).
    const unsigned char* take(size_t count) {
        const size_t plain = std::min(count, left_);
        const uint8_t* mask = kStream.data() + index_;
        for (size_t k = 0; k < plain; ++k) line_[k] = in_[k] ^ mask[k];
        if (plain < count) line_[plain] = key_;
        in_ += plain;
        left_ -= plain;
        index_ = (index_ + plain) % kPeriod;
        return line_;
    }

  private:
    const unsigned char* in_;
    size_t left_;
    size_t index_;
    const uint8_t key_;
    unsigned char line_[kBytesPerLine];
};

// The mask of each of the ten groups of three bytes that bring the table's index back to where it
// started.
using GroupMasks = std::array<uint32_t, kPeriod>;
GroupMasks groupMasks(size_t index) {
    GroupMasks masks{};
    for (size_t g = 0; g < kPeriod; ++g) {
        const size_t at = (index + 3 * g) % kPeriod;
        masks[g] = groupAt(kStream.data() + at);
    }
    return masks;
}

}  // namespace

std::string encodeWireBody(const base::Bytes& plain) {
    if (plain.empty()) return std::string();
    return encodeWireBody(plain, static_cast<uint8_t>(randomScrambleKey()));
}

std::string encodeWireBody(const base::Bytes& plain, uint8_t key) {
    if (plain.empty()) return std::string();
    const size_t size = plain.size() + 1;
    std::string text(encodedLinesLength(size), '\0');
    char* out = text.data();
    ScrambledLines lines(plain, key);
    for (size_t left = size; left > 0;) {
        const size_t count = std::min(left, kBytesPerLine);
        const unsigned char* in = lines.take(count);
        left -= count;
        if (count == kBytesPerLine) {
            for (size_t k = 0; k < kBytesPerLine; k += 3, out += 4) putGroup(out, groupAt(in + k));
            if (left > 0) {
                out[0] = '\r';
                out[1] = '\n';
                out += 2;
            }
            continue;
        }
        size_t k = 0;
        for (; k + 3 <= count; k += 3, out += 4) putGroup(out, groupAt(in + k));
        const size_t rest = count - k;
        if (rest > 0) {
            putLastGroup(out, (uint32_t(in[k]) << 16) | (rest == 2 ? uint32_t(in[k + 1]) << 8 : 0), rest);
        }
    }
    return text;
}

std::optional<base::Bytes> decodeWireBody(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    const size_t padding = paddingOf(text.data(), text.size());
    const size_t groups = text.size() / 4;
    const size_t size = groups * 3 - padding;
    if (size < 2) return std::nullopt;
    // The last group first: it holds the key.
    const char* lastGroup = text.data() + text.size() - 4;
    const uint32_t last = readLastGroup(lastGroup, padding);
    const uint8_t key = static_cast<uint8_t>(last >> (8 * padding));
    const GroupMasks masks = groupMasks(key % kPeriod);

    base::Bytes out(size - 1, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const char* in = text.data();
    uint32_t bad = last;
    size_t g = 0;
    const size_t whole = groups - 1;
    // Ten groups at a time bring the table's index back to the start: no wrap to test per byte.
    for (; g + kPeriod <= whole; g += kPeriod) {
        for (size_t m = 0; m < kPeriod; ++m, in += 4, o += 3) {
            const uint32_t n = readGroup(in);
            bad |= n;
            storeGroup(o, n ^ masks[m]);
        }
    }
    size_t m = 0;
    for (; g < whole; ++g, ++m, in += 4, o += 3) {
        const uint32_t n = readGroup(in);
        bad |= n;
        storeGroup(o, n ^ masks[m]);
    }
    if (bad & kBad) return std::nullopt;
    // The last group's bytes before the key.
    const uint32_t n = last ^ masks[m];
    const size_t before = 2 - padding;
    if (before >= 1) o[0] = static_cast<unsigned char>(n >> 16);
    if (before >= 2) o[1] = static_cast<unsigned char>(n >> 8);
    return out;
}

}  // namespace tvk
