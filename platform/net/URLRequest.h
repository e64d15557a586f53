#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

namespace net {

// Bodies are held whole in memory. Far above any answer of the app's API and the largest photo it
// fetches back: what an exchange takes unless its request says otherwise.
inline constexpr size_t kDefaultMaxBodyBytes = 16u << 20;

struct URLRequest {
    std::string url;
    std::string method = "GET";
    // Nothing sends no body; an empty body is still a body.
    std::optional<base::Bytes> body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Idle time-out on the main loop's clock: the exchange fails when nothing moves for this long. The
    // request's bytes, the end of a head and the body's bytes move; a head's lines do not, so a head,
    // interim heads (1xx) included, is whole within this long of the request.
    base::TimeInterval timeoutInterval = 60;
    // The largest answer body taken: a declared length over it fails the exchange before any of the
    // body is read, and a body that grows past it is cut off there (kURLErrorDataLengthExceedsMaximum).
    // Trailer fields after a body count with it, and past a hundred of them the exchange fails alike.
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Parses the body of a finished exchange on the network thread, so the main thread gets it ready:
    // the delegate is then told connectionDidParseBody with what it returned, not handed the bytes. It
    // must not throw nor touch main-thread state.
    std::function<std::any(base::Bytes body)> bodyParser;
    // Told on the network thread what the body's buffers hold from now on: asked before they grow, with
    // the old buffer and the new one both held while the bytes move (it grows as bytes arrive, whatever
    // length was declared), then told once the old one is freed. False refuses the growth: the body held
    // so far is let go at once, and the exchange fails as with a body past maxBodyBytes. For a bound that
    // several exchanges share; itself let go on the network thread once the exchange is done. It must not
    // throw.
    std::function<bool(size_t bytes)> holdBodyBytes;
};

}  // namespace net
