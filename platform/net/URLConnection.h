#pragma once

#include <any>
#include <memory>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Types.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

namespace net {

class URLConnection;

// For a program's start: while the network start is held, exchanges started are queued and libcurl is
// not loaded (with the thirty-odd libraries it brings, some milliseconds of mapping and linking that
// slowed everything else running then); releasing it starts them. Holding after the first exchange
// began changes nothing.
void holdNetworkStart();
void releaseNetworkStart();

// For a program's end: the network thread stops at its next turn, before the exit's clean-ups of the
// libraries it uses (OpenSSL's, protobuf's) run beside it. Exchanges still running are dropped, and
// none starts afterwards. Returns once the thread has stopped, or after two seconds at most.
void stopNetwork();

// Tests: while one lives, exchanges started go through the HTTP proxy at this address by a CONNECT
// tunnel, as an https exchange goes through the proxy that https_proxy names (libcurl reads the proxy
// variables of the environment by itself). They nest; the newest wins.
class ScopedProxyTunnel {
  public:
    explicit ScopedProxyTunnel(std::string proxy);
    ~ScopedProxyTunnel();
    ScopedProxyTunnel(const ScopedProxyTunnel&) = delete;
    ScopedProxyTunnel& operator=(const ScopedProxyTunnel&) = delete;

  private:
    std::string previous_;
};

// Events of one exchange, on the main thread, in order: the response, the body (or what the body parser
// made of it), then either the finish or the failure.
class URLConnectionDelegate {
  public:
    virtual ~URLConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(URLConnection& connection, const URLResponse& response) {}
    // The whole body, once, handed over rather than copied; none when it was empty.
    virtual void connectionDidReceiveData(URLConnection& connection, base::Bytes data) {}
    // Instead of the data, for a request with a body parser: what the parser made of the body.
    virtual void connectionDidParseBody(URLConnection& connection, std::any parsed) {}
    virtual void connectionDidFinishLoading(URLConnection& connection) {}
    virtual void connectionDidFailWithError(URLConnection& connection, const base::Error& error) {}
};

// One HTTP exchange, run by libcurl on the network thread. Created, started and cancelled on the main
// thread. While it runs it holds its delegate; after the end or cancel() it lets the delegate go and
// no event follows. A POST never sends "Expect: 100-continue".
class URLConnection : public std::enable_shared_from_this<URLConnection> {
  public:
    static std::shared_ptr<URLConnection> start(URLRequest request,
                                                std::shared_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();

    // Lets the object go on the network thread when it next wakes (at the next exchange's event, or
    // within a second), not on the calling thread: for what body parsers made there, so that the main
    // thread does not free it piece by piece. Its destructor must not need the caller's thread.
    static void releaseOnNetworkThread(std::shared_ptr<void> object);

    void cancel();
    bool isRunning() const { return state_ == State::Running; }
    // As started, less the body, the body parser and the body's holder, which went to the exchange.
    const URLRequest& request() const { return request_; }

    // The libcurl side, kept in the source file.
    struct Transfer;
    struct Event;

  private:
    enum class State { Running, Ended };

    URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);
    void begin();
    void handle(Event event);
    void scheduleIdleCheck(base::TimeInterval delay);
    void checkIdle();
    void end();

    URLRequest request_;
    std::shared_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<Transfer> transfer_;
    State state_ = State::Running;
    base::RunLoop::TaskId idleCheck_ = 0;
};

}  // namespace net
