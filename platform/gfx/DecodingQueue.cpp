#include "platform/gfx/DecodingQueue.h"

#include "platform/base/RunLoop.h"

namespace gfx {

std::shared_ptr<base::DispatchQueue> decodingQueue() {
    // Two: a screen's covers keep coming while one picture is slow, and pictures made to be slow take
    // no more than two cores. Never destroyed, as the global queue.
    static auto* queue = new std::shared_ptr<base::DispatchQueue>(base::DispatchQueue::concurrent(2));
    return *queue;
}

std::shared_ptr<QueuedDecode> QueuedDecode::start(std::function<size_t()> memory,
                                                  std::function<void()> decode, base::TimeInterval deadline,
                                                  std::shared_ptr<base::DispatchQueue> queue) {
    auto queued = std::make_shared<QueuedDecode>(Work{std::move(memory), std::move(decode)}, deadline,
                                                 std::move(queue));
    queued->queue_->async([queued] { queued->weigh(); });
    return queued;
}

std::shared_ptr<QueuedDecode::Work> QueuedDecode::work(bool take) {
    std::shared_ptr<Work> work;
    {
        std::lock_guard lock(mutex_);
        work = take ? std::move(work_) : work_;
        if (work && base::uptime() >= deadline_) work_.reset(), work.reset();
    }
    return work;
}

void QueuedDecode::weigh() {
    auto found = work(false);
    if (!found) return;
    const size_t bytes = found->memory();
    found.reset();
    std::lock_guard lock(mutex_);
    if (!work_) return;
    // Called at once when there is room: it only hands the decode to the queue, and takes no lock.
    ticket_ = DecoderMemory::shared().whenRoom(bytes, [queued = shared_from_this()](auto hold) {
        // Moved on: bytes the decode never takes go back as it ends, not when the queue lets go of the task.
        queued->queue_->async([queued, hold]() mutable { queued->run(std::move(hold)); });
    });
}

void QueuedDecode::run(std::shared_ptr<DecoderMemory::Hold> hold) {
    auto found = work(true);
    if (!found) return;
    DecoderMemory::Granted granted(DecoderMemory::shared(), std::move(hold));
    found->decode();
}

void QueuedDecode::cancel() {
    std::shared_ptr<Work> dropped;
    DecoderMemory::Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        dropped = std::move(work_);
        ticket = ticket_;
    }
    if (ticket) DecoderMemory::shared().leave(ticket);
}

}  // namespace gfx
