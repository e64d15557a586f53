/*
 * Provides three queues. The main queue hands tasks to the main run loop, a concurrent queue feeds
 * detached workers from one shared deque, and SerialQueue runs tasks in order on its own thread.
 * Both threaded queues guard a deque with a mutex and a condition variable: a worker waits for a
 * task, takes it under the lock and runs it after unlocking, so a task may queue more work without
 * blocking on that lock.
 */
#include "platform/base/DispatchQueue.h"

#include <future>

#include "platform/base/RunLoop.h"

namespace base {
namespace {

class MainQueue final : public DispatchQueue {
  public:
    void async(Task task) override { RunLoop::main().post(std::move(task)); }
};

class ConcurrentQueue final : public DispatchQueue {
  public:
    explicit ConcurrentQueue(unsigned threads) {
        // The workers share the tasks with the queue, so they outlive it.
        for (unsigned i = 0; i < threads; ++i) std::thread([tasks = tasks_] { tasks->loop(); }).detach();
    }
    void async(Task task) override {
        {
            std::lock_guard lock(tasks_->mutex);
            tasks_->waiting.push_back(std::move(task));
        }
        tasks_->wake.notify_one();
    }

  private:
    struct Tasks {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> waiting;

        void loop() {
            for (;;) {
                Task task;
                {
                    std::unique_lock lock(mutex);
                    // The predicate covers spurious wakeups. Tasks are taken from the front, so
                    // they start in queue order but may finish in any order.
                    wake.wait(lock, [&] { return !waiting.empty(); });
                    task = std::move(waiting.front());
                    waiting.pop_front();
                }
                task();
            }
        }
    };
    std::shared_ptr<Tasks> tasks_ = std::make_shared<Tasks>();
};

}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    // The static makes every call return the same main queue.
    static auto queue = std::make_shared<MainQueue>();
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    // Never destroyed: work queued while the process exits still finds it.
    static auto* queue = new std::shared_ptr<DispatchQueue>(concurrent(kGlobalThreads));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(unsigned threads) {
    return std::make_shared<ConcurrentQueue>(threads);
}

void dispatchGlobal(Task task) { DispatchQueue::global()->async(std::move(task)); }

// worker_ is the last member, so the mutex, condition and deque are built before the thread starts
// loop().
SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), worker_([this] { loop(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock, so a worker between its check and its wait cannot miss
        // it.
        stopping_ = true;
        wake_.notify_all();
    }
    // A thread cannot join itself, so a queue destroyed by one of its own tasks detaches its
    // worker.
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();
    } else {
        worker_.join();
    }
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Woken after the unlock, the worker does not block again on the mutex still held here.
    wake_.notify_one();
}

void SerialQueue::sync(const Task& task) {
    // On the worker itself, waiting for a task queued behind the running one would never end, so
    // the task runs at once.
    if (isCurrent()) {
        task();
        return;
    }
    // The caller waits for set_value, so done and task stay alive for as long as the queued task
    // uses them.
    std::promise<void> done;
    async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

void SerialQueue::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            // After a stop the loop ends only on an empty deque, so every task queued before it
            // still runs.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace base
