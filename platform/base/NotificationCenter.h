#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace base {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity
    Value userInfo;                // a dictionary, or null
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter;

// Keeps one registration alive; destroying it (with its observer) removes the registration.
class Observation {
public:
    Observation() = default;
    Observation(Observation&&) noexcept = default;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }

    void reset();
    explicit operator bool() const { return static_cast<bool>(registration_); }

private:
    friend class NotificationCenter;
    struct Registration;
    std::shared_ptr<Registration> registration_;
};

// Synchronous broadcast: post() runs every matching handler on the posting thread, in order of registration.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    // object: only notifications from that sender; nullptr for any sender.
    [[nodiscard]] Observation addObserver(std::string name, const void* object, NotificationHandler handler);
    void removeObserver(Observation& observation) { observation.reset(); }

    void post(const std::string& name, const void* object = nullptr, Value userInfo = {});

private:
    friend class Observation;
    std::mutex mutex_;
    std::vector<std::weak_ptr<Observation::Registration>> registrations_;
};

}  // namespace base
