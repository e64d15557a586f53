// The HTTP answer's header lines, as libcurl hands them over one at a time.
#include "fuzz/FuzzTarget.h"
#include "platform/net/HTTPHeaderReader.h"

std::vector<base::Bytes> fuzz::seeds() {
    return {
        "HTTP/1.1 200 OK\r\nContent-Type: application/x-protobuf\r\nContent-Length: 42\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\ncontent-length: 0\r\n\r\n",
        "HTTP/2 302 \r\nLocation: http://127.0.0.1/x\r\nSet-Cookie: a=b; Path=/\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\nX: : :\r\n\r\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::HTTPHeaderReader reader("http://127.0.0.1/");
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        reader.readLine(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    if (const auto& response = reader.response()) {
        if (response->statusCode != 0 && (response->statusCode < 100 || response->statusCode > 999))
            std::abort();
        if (response->expectedContentLength < -1) std::abort();
        // A block, once ended, is the answer whatever lines follow it.
        if (response->url != "http://127.0.0.1/") std::abort();
    }
    return 0;
}
