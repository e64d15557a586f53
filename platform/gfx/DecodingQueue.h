#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Types.h"
#include "platform/gfx/DecoderMemory.h"

namespace gfx {

// Where pictures from outside are decoded: threads of their own, so that a picture slow to decode holds
// up other pictures at most, never the global queue's timers and tasks.
std::shared_ptr<base::DispatchQueue> decodingQueue();

// One picture's decode on the decoding queue. First, there, memory says what the decode will hold of
// DecoderMemory (it reads a header at most); the decode waits for that room without a thread, in the
// order asked, then runs with it held. Cancelled, or once its deadline on the main loop's clock has
// passed, it never starts: it leaves the wait and lets go of what its functions carry. Both steps run on
// `queue`, the decoding queue unless another is given.
class QueuedDecode : public std::enable_shared_from_this<QueuedDecode> {
  public:
    static std::shared_ptr<QueuedDecode> start(std::function<size_t()> memory, std::function<void()> decode,
                                               base::TimeInterval deadline,
                                               std::shared_ptr<base::DispatchQueue> queue = decodingQueue());
    // Any thread. A decode already running runs on.
    void cancel();

    struct Work {
        std::function<size_t()> memory;
        std::function<void()> decode;
    };
    QueuedDecode(Work work, base::TimeInterval deadline, std::shared_ptr<base::DispatchQueue> queue)
        : work_(std::make_shared<Work>(std::move(work))), deadline_(deadline), queue_(std::move(queue)) {}

  private:
    void weigh();
    void run(std::shared_ptr<DecoderMemory::Hold> hold);
    // The work, unless cancelled or late; taken away when it is to run.
    std::shared_ptr<Work> work(bool take);

    std::mutex mutex_;
    std::shared_ptr<Work> work_;
    DecoderMemory::Ticket ticket_ = 0;
    const base::TimeInterval deadline_;
    const std::shared_ptr<base::DispatchQueue> queue_;
};

}  // namespace gfx
