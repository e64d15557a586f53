#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace gfx {

// A total of bytes that several holders on several threads share (the picture downloads' bodies): each
// takes bytes as it grows, and a take past the total is refused rather than waited for. Whoever waits
// for room hears when bytes come back.
class ByteBudget : public std::enable_shared_from_this<ByteBudget> {
  public:
    // What one holder has of the budget. Taken from one thread at a time; every byte of it goes back
    // when the share is freed, on whatever thread lets go of it last.
    class Share {
      public:
        explicit Share(std::shared_ptr<ByteBudget> budget) : budget_(std::move(budget)) {}
        ~Share() { giveBack(); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        bool take(size_t bytes);
        // Holds this many from now on: takes what it lacks (false when refused, holding what it held), or
        // gives back what it holds beyond.
        bool hold(size_t bytes);
        // All it holds, once the holder has let its bytes go.
        void giveBack();
        size_t held() const { return held_; }

      private:
        std::shared_ptr<ByteBudget> budget_;
        size_t held_ = 0;
    };

    explicit ByteBudget(size_t total) : total_(total) {}

    std::shared_ptr<Share> share() { return std::make_shared<Share>(shared_from_this()); }

    size_t total() const { return total_; }
    size_t inUse() const { return inUse_.load(); }
    size_t available() const { return total_ - inUse_.load(); }
    // The most ever in use at once.
    size_t peak() const { return peak_.load(); }

    // Called after bytes came back, on the thread that gave them back. It must not take or give.
    void setReturnHandler(std::function<void()> handler);

  private:
    bool take(size_t bytes);
    void give(size_t bytes);

    const size_t total_;
    std::atomic<size_t> inUse_{0};
    std::atomic<size_t> peak_{0};
    std::mutex handlerMutex_;
    std::shared_ptr<const std::function<void()>> returned_;
};

}  // namespace gfx
