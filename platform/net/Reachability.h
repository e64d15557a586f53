#pragma once

#include <cstdint>
#include <optional>

namespace net {

// Reachability flags, in the bits the callers test.
inline constexpr uint32_t kReachabilityReachable = 1u << 1;
inline constexpr uint32_t kReachabilityConnectionRequired = 1u << 2;

// The flags of the default route (address 0.0.0.0): reachable when the system has a usable default
// route. Nothing when the routing table cannot be read.
std::optional<uint32_t> defaultRouteReachabilityFlags();

// Tests: while one lives, the default route reads as given instead of the system's answer. They nest;
// the newest wins and each gives back the one before when it goes.
class ScopedReachabilityOverride {
public:
    explicit ScopedReachabilityOverride(bool reachable);
    ~ScopedReachabilityOverride();
    ScopedReachabilityOverride(const ScopedReachabilityOverride&) = delete;
    ScopedReachabilityOverride& operator=(const ScopedReachabilityOverride&) = delete;

private:
    std::optional<uint32_t> previous_;
};

}  // namespace net
