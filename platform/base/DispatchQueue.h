#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Types.h"

namespace base {

// Somewhere to run work: the main loop, the global concurrent pool, or a serial queue.
class DispatchQueue {
  public:
    virtual ~DispatchQueue() = default;
    virtual void async(Task task) = 0;

    // The main run loop as a queue.
    static std::shared_ptr<DispatchQueue> main();
    // The global concurrent queue: a small pool of threads that lives for the whole run.
    static std::shared_ptr<DispatchQueue> global();
    static constexpr unsigned kGlobalThreads = 4;
    // A concurrent queue of its own threads, tasks taken in order; the threads live until the process
    // exits, whoever still holds the queue.
    static std::shared_ptr<DispatchQueue> concurrent(unsigned threads);
};

// One worker thread, tasks in order. sync() waits for the task; called on the queue itself it runs inline.
class SerialQueue final : public DispatchQueue {
  public:
    explicit SerialQueue(std::string label);
    ~SerialQueue() override;  // finishes what was queued

    void async(Task task) override;
    void sync(const Task& task);
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }
    const std::string& label() const { return label_; }

  private:
    void loop();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

void dispatchGlobal(Task task);

}  // namespace base
