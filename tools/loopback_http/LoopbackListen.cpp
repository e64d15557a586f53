#include "tools/loopback_http/LoopbackListen.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace loopback {
namespace {

constexpr int kBacklog = 128;
// How long a connection without a request waits unaccepted before the kernel drops it; a browser gives
// an unused one up sooner.
constexpr int kUnusedConnectionSeconds = 30;

}  // namespace

int listen(httplib::Server& server, int port) {
    server.set_keep_alive_max_count(1);
    int listening = -1;
    server.set_socket_options([&listening](int socket) {
        // Not the library's SO_REUSEPORT, with which a second server shares a port another one listens on.
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        const int seconds = kUnusedConnectionSeconds;
        ::setsockopt(socket, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
        listening = socket;
    });
    int bound = -1;
    if (port == 0) {
        bound = server.bind_to_any_port("127.0.0.1");
    } else if (server.bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    server.set_socket_options(httplib::default_socket_options);
    if (bound <= 0 || ::listen(listening, kBacklog) != 0) return -1;
    return bound;
}

}  // namespace loopback
