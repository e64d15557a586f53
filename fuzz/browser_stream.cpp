// The browser's DevTools stream, split into its NUL-ended messages as the pipe's reads cut it. The first
// byte picks the bound (small, so that messages pass it), the second how the reads cut the rest; what is
// read must be the stream's messages in order, each one past the bound dropped with its head.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/web/MessageReader.h"

namespace {

using web::MessageReader;

struct Read {
    std::vector<std::string> messages;
    std::vector<std::string> dropped;  // heads
    std::vector<bool> order;           // true where a message was dropped
};

// The stream's ended messages, as the reader must give them.
Read expected(std::string_view stream, size_t bound) {
    Read read;
    for (size_t end; (end = stream.find('\0')) != std::string_view::npos; stream.remove_prefix(end + 1)) {
        const std::string_view message = stream.substr(0, end);
        const bool past = message.size() > bound;
        if (past)
            read.dropped.emplace_back(message.substr(0, MessageReader::kHeadBytes));
        else
            read.messages.emplace_back(message);
        read.order.push_back(past);
    }
    return read;
}

bool operator==(const Read& a, const Read& b) {
    return a.messages == b.messages && a.dropped == b.dropped && a.order == b.order;
}

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    using namespace std::string_literals;
    const std::string answer = R"({"id":12,"result":{"data":")" + std::string(200, 'A') + R"("}})";
    const std::string event = R"({"method":"Page.loadEventFired","params":{"timestamp":1}})";
    const std::string stream = answer + '\0' + event + '\0' + "{}"s + '\0' + answer + '\0' + event + '\0';
    return {
        "\x00\x00"s + stream,                // the answers past the bound, read at once
        "\x00\x07"s + stream,                // and in reads of a few bytes
        "\xff\x01"s + stream + event,        // all within it, the last one not yet ended
        "\x00\x03"s + stream + '\0' + '\0',  // empty messages too
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // At least the head kept of a dropped message, as the real bound is.
    const size_t bound = data[0] == 0xFF ? size : MessageReader::kHeadBytes + data[0];
    uint32_t cuts = data[1];
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

    MessageReader reader(bound);
    Read read;
    const auto message = [&](std::string m) {
        read.messages.push_back(std::move(m));
        read.order.push_back(false);
    };
    const auto dropped = [&](std::string_view head) {
        read.dropped.emplace_back(head);
        read.order.push_back(true);
    };
    for (size_t at = 0; at < stream.size();) {
        // 0: all at once; else reads of 1 to 256 bytes, their lengths drawn from the second byte.
        cuts = cuts * 1103515245u + 12345u;
        const size_t length = data[1] == 0 ? stream.size() : 1 + (cuts >> 16) % 256;
        reader.feed(stream.substr(at, length), message, dropped);
        at += std::min(length, stream.size() - at);
    }
    if (!(read == expected(stream, bound))) std::abort();
    return 0;
}
