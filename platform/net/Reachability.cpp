#include "platform/net/Reachability.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

std::optional<uint32_t> readRouteFlags() {
    const auto v4 = hasIPv4DefaultRoute();
    const auto v6 = hasIPv6DefaultRoute();
    if (!v4 && !v6) return std::nullopt;
    return (v4.value_or(false) || v6.value_or(false)) ? kReachabilityReachable : 0u;
}

// The answer is asked for on every request, and the routing table rarely changes: it is read once and
// again only after the kernel reports a route change on a netlink socket. Without the socket every
// question reads the table.
class RouteWatch {
  public:
    static RouteWatch& shared() {
        static auto* watch = new RouteWatch();  // never destroyed: asked from any thread until exit
        return *watch;
    }

    std::optional<uint32_t> flags() {
        std::lock_guard lock(mutex_);
        if (socket_ < 0 || !known_ || routesChanged()) {
            flags_ = readRouteFlags();
            known_ = socket_ >= 0;
        }
        return flags_;
    }

  private:
    RouteWatch() {
        socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (socket_ < 0) return;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_LINK;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket_);
            socket_ = -1;
        }
    }

    // Drains the socket; true when anything came, or when messages were lost.
    bool routesChanged() {
        bool changed = false;
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                changed = true;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;  // ENOBUFS: lost some
            return changed;
        }
    }

    std::mutex mutex_;
    int socket_ = -1;
    bool known_ = false;
    std::optional<uint32_t> flags_;
};

}  // namespace

std::optional<uint32_t> defaultRouteReachabilityFlags() {
    {
        std::lock_guard lock(overrideMutex());
        if (overrideFlags()) return overrideFlags();
    }
    return RouteWatch::shared().flags();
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
