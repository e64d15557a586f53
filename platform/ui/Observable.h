/*
 * Holds a value and calls its observers once for each real change. Observers are held weakly, so
 * each one is called only while the Subscription returned by observe is alive; dropping or
 * resetting it stops the calls.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Keeps one observer registered; dropping it unregisters.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> entry) : entry_(std::move(entry)) {}
    void reset() { entry_.reset(); }
    explicit operator bool() const { return static_cast<bool>(entry_); }

  private:
    std::shared_ptr<void> entry_;
};

// A value whose observers hear each change (setting an equal value is not a change).
template <class T>
class Observable {
  public:
    using Observer = std::function<void(const T& value)>;

    Observable() = default;
    explicit Observable(T value) : value_(std::move(value)) {}

    const T& get() const { return value_; }
    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        // Live observers are locked into a local list first, so any of them may drop its
        // subscription or add another during the calls. Expired entries are pruned here.
        std::vector<std::shared_ptr<Observer>> live;
        for (auto& weak : observers_) {
            if (auto o = weak.lock()) live.push_back(std::move(o));
        }
        std::erase_if(observers_, [](auto& w) { return w.expired(); });
        // Each observer in this round gets this copy, even if an earlier observer sets the value
        // again.
        const T current = value_;
        for (auto& o : live) (*o)(current);
    }

    [[nodiscard]] Subscription observe(Observer observer) {
        auto entry = std::make_shared<Observer>(std::move(observer));
        observers_.push_back(entry);
        return Subscription(entry);
    }

  private:
    T value_{};
    std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace ui
