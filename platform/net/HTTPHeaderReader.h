#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/URLResponse.h"

namespace net {

// Reads the header lines of an HTTP answer as they arrive: a status line, fields, and the empty line
// that ends a block. An interim block (a 1xx status) is followed by the real one.
class HTTPHeaderReader {
  public:
    explicit HTTPHeaderReader(std::string url) : url_(std::move(url)) {}

    void readLine(std::string_view line);
    // The last block that ended with a final status; nothing before one has.
    const std::optional<URLResponse>& response() const { return final_; }
    std::optional<URLResponse> takeResponse() { return std::move(final_); }

  private:
    std::string url_;
    URLResponse current_;
    std::optional<URLResponse> final_;
};

}  // namespace net
