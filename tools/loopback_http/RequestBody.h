#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace loopback {

// Where the body that follows a request's head ends, found as its bytes arrive, by the framing the head
// gives it: a declared length, chunks, or none (a request without either has no body). Nothing is kept
// here; a body is held to `largest` bytes, chunk framing included.
class RequestBody {
  public:
    enum class State { Incomplete, Complete, TooLarge, Malformed };

    // `head` is the request's head, its ending empty line included.
    RequestBody(std::string_view head, size_t largest);

    // Takes the bytes that follow those taken so far; bytes past the body's end are not looked at.
    State add(std::string_view bytes);
    State state() const { return state_; }
    // The body's bytes taken so far: once Complete, its whole length.
    size_t length() const { return length_; }

  private:
    enum class Chunk { Size, Extension, SizeEnd, Data, DataCR, DataLF, Line, LineEnd };

    void readFraming(std::string_view head);
    void scanChunks(std::string_view bytes);

    size_t largest_;
    State state_ = State::Incomplete;
    size_t length_ = 0;
    bool chunked_ = false;
    uint64_t left_ = 0;  // of the declared length, or of the chunk being read
    Chunk chunk_ = Chunk::Size;
    int digits_ = 0;
    bool emptyLine_ = true;  // the trailer line being read has nothing in it yet
};

}  // namespace loopback
