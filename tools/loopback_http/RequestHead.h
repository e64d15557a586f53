#pragma once

#include <cstddef>
#include <string>

namespace loopback {

// The request line and header lines of a request as they arrive, held to a bound: a client cannot make
// the server keep more than kLargest bytes or kMostFields header fields before the request is refused.
class RequestHead {
  public:
    // Far above what a browser or libcurl sends to this server.
    static constexpr size_t kLargest = 32 * 1024;
    static constexpr size_t kMostFields = 100;

    enum class State { Incomplete, Complete, TooLarge };

    // Takes bytes read from the connection; the bytes after the head (a body) are kept too.
    State add(const char* data, size_t length);
    State state() const { return state_; }
    // What was read so far, the head first.
    const std::string& bytes() const { return bytes_; }
    std::string takeBytes() { return std::move(bytes_); }
    // Once Complete: how many of those bytes are the head, its ending empty line included.
    size_t length() const { return length_; }

  private:
    std::string bytes_;
    size_t lineStart_ = 0;  // where the line not yet ended starts
    size_t fields_ = 0;
    size_t length_ = 0;
    bool requestLine_ = true;
    State state_ = State::Incomplete;
};

}  // namespace loopback
