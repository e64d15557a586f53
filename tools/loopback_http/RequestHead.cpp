#include "tools/loopback_http/RequestHead.h"

namespace loopback {

RequestHead::State RequestHead::add(const char* data, size_t length) {
    const size_t from = bytes_.size();
    bytes_.append(data, length);
    if (state_ != State::Incomplete) return state_;
    // Lines end with a line feed; an empty line (carriage return, line feed) ends the head, as the HTTP
    // library reads it.
    for (size_t end = bytes_.find('\n', from); end != std::string::npos; end = bytes_.find('\n', end + 1)) {
        if (end >= kLargest) break;
        const bool empty = end == lineStart_ + 1 && bytes_[lineStart_] == '\r';
        if (requestLine_) {
            requestLine_ = false;
        } else if (empty) {
            length_ = end + 1;
            return state_ = State::Complete;
        } else if (++fields_ > kMostFields) {
            return state_ = State::TooLarge;
        }
        lineStart_ = end + 1;
    }
    if (bytes_.size() >= kLargest) state_ = State::TooLarge;
    return state_;
}

}  // namespace loopback
