/*
 * Each registration is owned by the Observation handed back to the observer, and the center sees
 * it only through weak pointers, so dropping the Observation ends the registration without telling
 * the center. post() takes strong references to the matches under the lock, then calls the
 * handlers after releasing it, checking each one's active flag just before its call.
 */
#include "platform/base/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace base {

struct Observation::Registration {
    std::string name;
    const void* object;
    NotificationHandler handler;
    std::atomic<bool> active{true};
};

Observation& Observation::operator=(Observation&& other) noexcept {
    // Without this check, self-assignment would reset the registration and then move from the
    // now-empty pointer.
    if (this != &other) {
        reset();
        registration_ = std::move(other.registration_);
    }
    return *this;
}

void Observation::reset() {
    if (!registration_) return;
    registration_->active = false;  // a post already under way skips it
    registration_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();
    return *center;
}

Observation NotificationCenter::addObserver(std::string name, const void* object, NotificationHandler handler) {
    auto registration = std::make_shared<Observation::Registration>();
    registration->name = std::move(name);
    registration->object = object;
    registration->handler = std::move(handler);
    {
        std::lock_guard lock(mutex_);
        // Expired entries are pruned here, on each new registration, rather than when an
        // Observation is reset.
        std::erase_if(registrations_, [](const auto& weak) { return weak.expired(); });
        registrations_.push_back(registration);
    }
    Observation observation;
    observation.registration_ = std::move(registration);
    return observation;
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo) {
    std::vector<std::shared_ptr<Observation::Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : registrations_) {
            auto r = weak.lock();
            if (r && r->name == name && (!r->object || r->object == object)) matching.push_back(std::move(r));
        }
    }
    const Notification notification{name, object, std::move(userInfo)};
    for (const auto& r : matching) {
        if (r->active) r->handler(notification);
    }
}

}  // namespace base
