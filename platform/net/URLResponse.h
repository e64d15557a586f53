#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace net {

struct URLResponse {
    std::string url;
    int statusCode = 0;
    // From Content-Length; -1 when the server did not say.
    int64_t expectedContentLength = -1;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
};

}  // namespace net
