#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/URLResponse.h"

namespace net {

// Reads the header lines of an HTTP exchange as they arrive, and alone decides where a head starts and
// ends. A head is a status line, fields, and the empty line that ends it. Each request the client sends
// is answered by heads of its own: a proxy's reply to CONNECT is one request's, the answer through the
// tunnel another's, a followed redirect's another's. Interim heads (1xx) come before a request's final
// head; every line after the final head of the last request (trailer fields, stray empty lines, even
// one that looks like a status line) is after the head, never part of a head.
class HTTPHeaderReader {
  public:
    // HeadEnd: the empty line that ends a request's final head.
    enum class Line { Head, HeadEnd, AfterHead };

    explicit HTTPHeaderReader(std::string url) : url_(std::move(url)) {}

    // `request` names the request the line answers: any number that changes when the client sends
    // another (libcurl's count of request bytes sent).
    Line readLine(std::string_view line, uint64_t request = 0);
    // The final head of the last request that has one; nothing before one has ended.
    const std::optional<URLResponse>& response() const { return final_; }
    std::optional<URLResponse> takeResponse() { return std::move(final_); }

  private:
    std::string url_;
    URLResponse current_;
    std::optional<URLResponse> final_;
    uint64_t request_ = 0;
    // The last request's final head has ended: what follows is after it.
    bool answered_ = false;
};

}  // namespace net
