#include "platform/net/Reachability.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace net {
namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<uint32_t>& overrideFlags() {
    static std::optional<uint32_t> flags;
    return flags;
}

// Lines of /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
std::optional<bool> hasIPv4DefaultRoute() {
    std::ifstream file("/proc/net/route");
    if (!file) return std::nullopt;
    std::string line;
    std::getline(file, line);  // the column titles
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        const unsigned routeFlags = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == "00000000" && mask == "00000000" && (routeFlags & kRouteUp) &&
            !(routeFlags & kRouteReject)) {
            return true;
        }
    }
    return false;
}

// Lines of /proc/net/ipv6_route: destination prefix source prefix next-hop metric refcnt use flags iface.
std::optional<bool> hasIPv6DefaultRoute() {
    std::ifstream file("/proc/net/ipv6_route");
    if (!file) return std::nullopt;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >>
              use >> flags >> iface)) {
            continue;
        }
        const unsigned routeFlags = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == std::string(32, '0') && prefix == "00" && iface != "lo" &&
            (routeFlags & kRouteUp) && !(routeFlags & kRouteReject)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<uint32_t> defaultRouteReachabilityFlags() {
    {
        std::lock_guard lock(overrideMutex());
        if (overrideFlags()) return overrideFlags();
    }
    const auto v4 = hasIPv4DefaultRoute();
    const auto v6 = hasIPv6DefaultRoute();
    if (!v4 && !v6) return std::nullopt;
    return (v4.value_or(false) || v6.value_or(false)) ? kReachabilityReachable : 0u;
}

ScopedReachabilityOverride::ScopedReachabilityOverride(bool reachable) {
    std::lock_guard lock(overrideMutex());
    previous_ = overrideFlags();
    overrideFlags() = reachable ? kReachabilityReachable : 0u;
}

ScopedReachabilityOverride::~ScopedReachabilityOverride() {
    std::lock_guard lock(overrideMutex());
    overrideFlags() = previous_;
}

}  // namespace net
