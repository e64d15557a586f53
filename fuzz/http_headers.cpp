// The HTTP answer's header lines, as libcurl hands them over one at a time. A NUL byte stands where the
// client sends another request (the one through a proxy's tunnel, a redirect followed): the lines after it
// answer that request.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/net/HTTPHeaderReader.h"

namespace {

constexpr const char* kUrl = "http://127.0.0.1/";

// Reads one request's lines; `request` is the number the client gives it.
void readRequest(net::HTTPHeaderReader& reader, std::string_view lines, uint64_t request) {
    bool after = false;
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        const size_t length = end == std::string_view::npos ? lines.size() : end + 1;
        const bool afterHead =
            reader.readLine(lines.substr(0, length), request) == net::HTTPHeaderReader::Line::AfterHead;
        // Once a request's final head has ended, every line after it is after it.
        if (after && !afterHead) std::abort();
        after = afterHead;
        lines.remove_prefix(length);
    }
}

bool same(const std::optional<net::URLResponse>& a, const std::optional<net::URLResponse>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->url == b->url && a->statusCode == b->statusCode &&
                  a->expectedContentLength == b->expectedContentLength && a->headers == b->headers);
}

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    using namespace std::string_literals;
    return {
        "HTTP/1.1 200 OK\r\nContent-Type: application/x-protobuf\r\nContent-Length: 42\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n",
        "HTTP/2 302 \r\nLocation: http://127.0.0.1/x\r\nSet-Cookie: a=b; Path=/\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\nX: : :\r\n\r\n",
        // A proxy's reply to CONNECT, then the answer through the tunnel.
        "HTTP/1.1 200 Connection established\r\n\r\n\0HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"s,
        // A redirect followed, answered after an interim head.
        "HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n\0"
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n"s,
        // Trailer fields, and a line after them that looks like a status line.
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nX-Checksum: 1\r\n\r\nHTTP/1.1 500 No\r\n\r\n",
        // A request whose answer never ends its head.
        "HTTP/1.1 307 Again\r\nLocation: /c\r\n\r\n\0HTTP/1.1 200 OK\r\nContent-Length: 3\r\n"s,
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::HTTPHeaderReader reader(kUrl);
    std::optional<net::URLResponse> lastAnswered;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (uint64_t request = 0; !rest.empty(); ++request) {
        const size_t end = std::min(rest.find('\0'), rest.size());
        const std::string_view lines = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        readRequest(reader, lines, request);
        // The same lines by a reader of their own.
        net::HTTPHeaderReader alone(kUrl);
        readRequest(alone, lines, request);
        if (alone.response()) lastAnswered = alone.response();
    }
    // The answer is the final head of the last request that has one, whatever the requests before it.
    if (!same(reader.response(), lastAnswered)) std::abort();
    if (const auto& response = reader.response()) {
        if (response->statusCode < 200 || response->statusCode > 999) std::abort();
        if (response->expectedContentLength < -1) std::abort();
        // A head, once ended, is the answer whatever lines follow it.
        if (response->url != kUrl) std::abort();
    }
    return 0;
}
