#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
        // may hold. On a thread running a decode that whenRoom started, served from what was held for it
        // (false when it asks for more): such a decode never waits with a thread.
        bool take(DecoderMemory& memory, size_t bytes);
        void release();

      private:
        friend class DecoderMemory;
        DecoderMemory* memory_ = nullptr;
        size_t bytes_ = 0;
    };

    // While it lives, takes of the memory the hold is from, on this thread, are served from it.
    class Granted {
      public:
        Granted(DecoderMemory& memory, std::shared_ptr<Hold> hold);
        ~Granted();
        Granted(const Granted&) = delete;
        Granted& operator=(const Granted&) = delete;

      private:
        friend class Hold;
        DecoderMemory& memory_;
        std::shared_ptr<Hold> hold_;
        Granted* outer_;
    };

    using Start = std::function<void(std::shared_ptr<Hold>)>;
    using Ticket = uint64_t;

    static DecoderMemory& shared();
    explicit DecoderMemory(size_t total) : total_(total) {}

    // Calls start with the bytes held for it, at once when there is room, else once there is, in the order
    // asked, on the thread that made it: waiting holds no thread, and start should only hand the decode on.
    // A decode that holds nothing, or more than one decode may, starts at once holding nothing (the
    // decoder refuses the latter).
    Ticket whenRoom(size_t bytes, Start start);
    // Takes a waiting start out of the order (destroying it, never called); nothing once it was called.
    void leave(Ticket ticket);

    size_t inUse() const;
    // The most ever held at once.
    size_t peak() const;
    // Decodes waiting for room now.
    int waiting() const;

  private:
    struct Waiter {
        Ticket ticket;
        size_t bytes;
        Start start;
    };
    // Takes what the waiters at the front need while it fits; their starts, to be called unlocked.
    std::vector<std::function<void()>> serve();
    void give(size_t bytes);

    const size_t total_;
    mutable std::mutex mutex_;
    size_t inUse_ = 0;
    size_t peak_ = 0;
    // Served in the order asked, so a large one is not passed over for ever.
    std::deque<Waiter> waiters_;
    Ticket nextTicket_ = 1;
};

}  // namespace gfx
