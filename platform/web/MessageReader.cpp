/*
 * Cuts the stream into NUL-ended messages as chunks arrive. buffer_ and skipping_ carry a message
 * that is split across calls. An empty message between two NULs is handed on as an empty string.
 */
#include "platform/web/MessageReader.h"

#include <cstring>

namespace web {

void MessageReader::feed(std::string_view bytes, const Message& message, const Dropped& dropped) {
    while (!bytes.empty()) {
        const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
        const size_t length =
            nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()) : bytes.size();
        const std::string_view piece = bytes.substr(0, length);
        bytes.remove_prefix(nul ? length + 1 : length);

        // The test is >, so a message of exactly bound bytes is kept: with a bound of 10, 6 bytes
        // buffered and 5 new gives 11, and the message is skipped.
        if (!skipping_ && buffer_.size() + piece.size() > bound_) {
            skipping_ = true;
            head_ = buffer_.substr(0, kHeadBytes);
            head_.append(piece.substr(0, kHeadBytes - head_.size()));
            // The memory of a message past the bound goes at once, not with the next message.
            std::string().swap(buffer_);
        }
        if (!skipping_) buffer_.append(piece);
        if (!nul) continue;
        if (skipping_) {
            skipping_ = false;
            dropped(head_);
        } else {
            message(std::move(buffer_));
            buffer_.clear();
        }
    }
}

}  // namespace web
