#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace gfx {

// What decoders hold of a picture as a whole while they read it: a progressive (or otherwise multi-scan)
// JPEG keeps every coefficient of the picture, two bytes a pixel for each colour component at full
// resolution, whatever size it is decoded at. One decode holds at most kOneDecodeBytes; all decodes
// together, on whatever threads, kTotalBytes. A decode that would pass the total waits for room, in the
// order asked, rather than fail: each decode takes its bytes once and gives them back when it ends, so
// the room always comes.
class DecoderMemory {
  public:
    // A colour photo with full-resolution colour (4:4:4) at the pixel bound, 50 million pixels, in its
    // costliest shape (769 × 65,019 pixels: 788,416 blocks of 8 × 8 for each of its three components)
    // needs 302,751,744 bytes of coefficients; one at the same bound with its colour at half size (4:2:0),
    // as cameras write, needs half of that. Four colour components (CMYK) at full resolution fit up to
    // about 37 million pixels.
    static constexpr size_t kOneDecodeBytes = 289u << 20;
    // One picture at the bound at a time; smaller ones side by side (four of 12 megapixels at 4:4:4).
    static constexpr size_t kTotalBytes = kOneDecodeBytes;

    // Held by a decode from its take until it is destroyed.
    class Hold {
      public:
        Hold() = default;
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // Waits for bytes beside what the others hold; false at once when they are more than one decode
        // may hold.
        bool take(DecoderMemory& memory, size_t bytes);
        void release();

      private:
        DecoderMemory* memory_ = nullptr;
        size_t bytes_ = 0;
    };

    static DecoderMemory& shared();
    explicit DecoderMemory(size_t total) : total_(total) {}

    size_t inUse() const;
    // Decodes waiting for room now.
    int waiting() const;

  private:
    bool take(size_t bytes);
    void give(size_t bytes);

    const size_t total_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    size_t inUse_ = 0;
    // Takes are served in the order of their tickets, so a large one is not passed over for ever.
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

}  // namespace gfx
