#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace web {

// Splits the browser's answer stream into its messages, each ended by a NUL byte, as the bytes come:
// every byte is looked at once, and no message is held past the bound. A message past it is skipped to
// its end unbuffered; only its head is kept, to tell whose answer it was.
class MessageReader {
  public:
    // Admits the largest answer the app asks for: a picture of the page (Page.captureScreenshot, Base64
    // PNG) of a 1242 × 2688 viewport whose pixels do not compress, 4 bytes each (about 18 MB), and a
    // restored page's document (Fetch.getResponseBody) of over 20 MB.
    static constexpr size_t kMessageBound = size_t{32} << 20;
    // What is kept of a dropped message: enough for the id an answer begins with.
    static constexpr size_t kHeadBytes = 64;

    using Message = std::function<void(std::string message)>;
    using Dropped = std::function<void(std::string_view head)>;

    explicit MessageReader(size_t bound = kMessageBound) : bound_(bound) {}

    // Reads the next bytes of the stream: each message ended in them goes to `message`, or with its head
    // to `dropped` when past the bound.
    void feed(std::string_view bytes, const Message& message, const Dropped& dropped);

  private:
    size_t bound_;
    std::string buffer_;
    // In a message past the bound, skipped up to its end.
    bool skipping_ = false;
    std::string head_;
};

}  // namespace web
