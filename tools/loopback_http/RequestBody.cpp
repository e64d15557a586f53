/*
 * Finds where a request body ends as its bytes arrive, without keeping them. The constructor reads
 * the framing from the head: a Transfer-Encoding field that is not chunked is Malformed, and a
 * Content-Length field is checked and then counted down. Without either field, the body is empty.
 * For chunked bodies, a state machine walks each framing byte. Once the state leaves Incomplete it
 * stays there, and add only returns it.
 */
#include "tools/loopback_http/RequestBody.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace loopback {
namespace {

// ASCII letters only; the cast to unsigned char keeps tolower defined for bytes above 127.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The first value of the field, as the HTTP library that reads the request takes it.
std::optional<std::string_view> fieldValue(std::string_view head, std::string_view name) {
    // A line runs up to its line feed, or to the end of the head for the last one. The carriage
    // return is dropped by trimmed. Lines without a colon are skipped.
    size_t start = head.find('\n');  // past the request line
    while (start != std::string_view::npos && start + 1 < head.size()) {
        const size_t end = head.find('\n', start + 1);
        const std::string_view line = head.substr(start + 1, end - start - 1);
        if (const size_t colon = line.find(':');
            colon != std::string_view::npos && sameName(trimmed(line.substr(0, colon)), name))
            return trimmed(line.substr(colon + 1));
        start = end;
    }
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

RequestBody::RequestBody(std::string_view head, size_t largest) : largest_(largest) { readFraming(head); }

void RequestBody::readFraming(std::string_view head) {
    // Checked first, so with both fields present, chunks decide the framing and Content-Length is
    // ignored.
    if (const auto encoding = fieldValue(head, "Transfer-Encoding")) {
        // The library reads chunks and nothing else.
        if (!sameName(*encoding, "chunked")) {
            state_ = State::Malformed;
            return;
        }
        chunked_ = true;
        return;
    }
    const auto declared = fieldValue(head, "Content-Length");
    if (!declared) {
        state_ = State::Complete;
        return;
    }
    // At most 18 decimal digits stay below 10^18, so stoull cannot overflow. A sign, a space
    // inside the number or an empty value is Malformed.
    if (declared->empty() || declared->size() > 18 ||
        !std::all_of(declared->begin(), declared->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        state_ = State::Malformed;
        return;
    }
    left_ = std::stoull(std::string(*declared));
    if (left_ > largest_) {
        state_ = State::TooLarge;
    } else if (left_ == 0) {
        state_ = State::Complete;
    }
}

RequestBody::State RequestBody::add(std::string_view bytes) {
    if (state_ != State::Incomplete) return state_;
    if (chunked_) {
        scanChunks(bytes);
        return state_;
    }
    // Bytes past the declared length are not counted, so length_ ends at exactly the declared
    // value.
    const size_t taken = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size()));
    length_ += taken;
    left_ -= taken;
    if (left_ == 0) state_ = State::Complete;
    return state_;
}

// For "5\r\nhello\r\n0\r\n\r\n", the size 5 and its CRLF lead to Data, which takes "hello". The
// CRLF after it returns to Size, where left_ is already 0. The size 0 leads to Line, and the empty
// line ends it: Complete with length_ 15, framing counted.
void RequestBody::scanChunks(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size() && state_ == State::Incomplete;) {
        if (chunk_ == Chunk::Data) {
            const size_t taken = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size() - i));
            i += taken;
            length_ += taken;
            left_ -= taken;
            if (left_ == 0) chunk_ = Chunk::DataCR;
            continue;
        }
        // Each framing byte counts toward the bound, so a client cannot send endless sizes,
        // extensions or trailer lines. Data bytes were checked when their chunk size ended.
        if (length_ == largest_) {
            state_ = State::TooLarge;
            return;
        }
        const char c = bytes[i++];
        ++length_;
        const auto malformed = [&] { state_ = State::Malformed; };
        switch (chunk_) {
            case Chunk::Size:
                // Fifteen hex digits fill at most 60 bits, so left_ cannot overflow. A sixteenth
                // digit is Malformed, as is a line feed or any other byte before the first digit.
                if (const int digit = hexDigit(c); digit >= 0 && digits_ < 15) {
                    left_ = left_ * 16 + uint64_t(digit);
                    ++digits_;
                } else if (digits_ > 0 && c == '\r') {
                    chunk_ = Chunk::SizeEnd;
                } else if (digits_ > 0 && (c == ';' || c == ' ' || c == '\t')) {
                    chunk_ = Chunk::Extension;
                } else {
                    malformed();
                }
                break;
            case Chunk::Extension:
                if (c == '\r') chunk_ = Chunk::SizeEnd;
                break;
            case Chunk::SizeEnd:
                if (c != '\n') return malformed();
                // length_ never exceeds largest_ here, so the subtraction cannot wrap. A chunk
                // that would carry the total past the bound is refused before its data arrives.
                if (left_ > largest_ - length_) {
                    state_ = State::TooLarge;
                } else if (left_ == 0) {
                    chunk_ = Chunk::Line;
                } else {
                    chunk_ = Chunk::Data;
                }
                break;
            case Chunk::DataCR:
                if (c != '\r') return malformed();
                chunk_ = Chunk::DataLF;
                break;
            case Chunk::DataLF:
                if (c != '\n') return malformed();
                chunk_ = Chunk::Size;
                digits_ = 0;
                break;
            // Only an empty trailer line ends the body; any byte other than CR marks the line
            // non-empty, and LineEnd then resets it for the next line.
            case Chunk::Line:  // of the trailer, which an empty line ends
                if (c == '\r') {
                    chunk_ = Chunk::LineEnd;
                } else {
                    emptyLine_ = false;
                }
                break;
            case Chunk::LineEnd:
                if (c != '\n') return malformed();
                if (emptyLine_) {
                    state_ = State::Complete;
                } else {
                    emptyLine_ = true;
                    chunk_ = Chunk::Line;
                }
                break;
            case Chunk::Data:
                break;
        }
    }
}

}  // namespace loopback
