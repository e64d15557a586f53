/*
 * Sorts each header line libcurl passes into one of three kinds: a line of the head being built,
 * the end of a final head, or a line after it. current_ collects a status line and its fields. An
 * empty line after a status of 200 or more moves current_ into final_ and sets answered_, which
 * holds until the request number changes.
 */
#include "platform/net/HTTPHeaderReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

namespace net {
namespace {

std::string_view trimmed(std::string_view s) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string lowercased(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The whole of `text` as a number, or nothing: a value past int64 or with trailing bytes is no length.
std::optional<int64_t> number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

HTTPHeaderReader::Line HTTPHeaderReader::readLine(std::string_view raw, uint64_t request) {
    // A new request number starts afresh, so a redirect's or tunnel's next head is read even after
    // an earlier head ended.
    if (request != request_) {
        request_ = request;
        answered_ = false;
        current_ = URLResponse();
    }
    if (answered_) return Line::AfterHead;
    const std::string_view line = trimmed(raw);
    if (line.starts_with("HTTP/")) {
        current_ = URLResponse();
        current_.url = url_;
        // "HTTP/1.1 200 OK": three digits after the first space.
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) return Line::Head;
        const std::string_view code = line.substr(space + 1, 3);
        const auto status = number(code);
        // A code with fewer than three digits, or below 100, leaves statusCode as the fresh
        // response had it.
        if (code.size() == 3 && status && *status >= 100) current_.statusCode = int(*status);
    } else if (line.empty()) {
        // An interim head ends; another follows.
        if (current_.statusCode < 200) return Line::Head;
        // Content-Length "42" gives 42; "-1", "12abc" or a number past int64 gives -1.
        if (auto it = current_.headers.find("content-length"); it != current_.headers.end()) {
            const auto length = number(it->second);
            current_.expectedContentLength = length && *length >= 0 ? *length : -1;
        }
        final_ = std::exchange(current_, URLResponse());
        answered_ = true;
        return Line::HeadEnd;
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        // Names are lowercased, so Content-Length and content-length are one key, and a repeated
        // field keeps only its last value.
        current_.headers[lowercased(trimmed(line.substr(0, colon)))] =
            std::string(trimmed(line.substr(colon + 1)));
    }
    return Line::Head;
}

}  // namespace net
