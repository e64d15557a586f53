#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "platform/base/Types.h"

namespace tvk {

class MXURLConnection;
class MXURLConnectionQueue;

// Posted when the server rejects the member's token (codes -4001 and -4002), before the request's
// completion runs; object: the TVKConnection, user info: {"error": the error}.
inline constexpr const char* kUserTokenErrorNotificationKey = "UserTokenErrorNotificationKey";
inline constexpr const char* kUserConnectionQueueLabel = "UserConnectionQueueLabel";
// Failures the server reports, and answers that cannot be read.
inline constexpr const char* kApiErrorDomain = "接口错误";
inline constexpr const char* kApiErrorDefaultReason = "网络异常，请稍后再试";
inline constexpr base::TimeInterval kRequestTimeout = 15;

// The call's response bytes (nothing when the answer carries none) and the error (nothing on success).
using TVKConnectionCompletion =
    std::function<void(const std::optional<base::Bytes>& result, const std::optional<base::Error>& error)>;
// Parses a successful call's result bytes (nothing when the answer carries none) off the main thread,
// before the completion runs; it must not touch main-thread state. A plain function and the text it is
// given, nothing captured: requests joined into one exchange share one parse, so the parser is part of
// what makes two requests equal, and two equal parsers parse alike.
struct TVKResultParser {
    using Parse = std::any (*)(const std::optional<base::Bytes>& result, const std::string& context);
    Parse parse = nullptr;
    std::string context;

    explicit operator bool() const { return parse != nullptr; }
    std::any operator()(const std::optional<base::Bytes>& result) const { return parse(result, context); }
};
// The same with what the parser returned, or the std::exception_ptr of what it threw; empty when nothing
// was parsed (an error, or no parser).
using TVKParsedCompletion = std::function<void(const std::optional<base::Bytes>& result, std::any& parsed,
                                               const std::optional<base::Error>& error)>;

// One API call: wraps the request bytes in the request envelope, posts it through a start queue and
// turns the answer into the call's bytes or an error. The answer is unframed, unscrambled and parsed on
// the network thread; the completion runs on the main thread, in the order the answers came. Used once. Its
// owner keeps it alive through the keep-alive registry; freeing it cancels the exchange, and its completion
// then never runs.
class TVKConnection : public MXObject, public std::enable_shared_from_this<TVKConnection> {
  public:
    TVKConnection() = default;
    ~TVKConnection() override;

    // The shared queue.
    void startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                TVKConnectionCompletion completion);
    // The user queue, emptied at logout.
    void startUserConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                    TVKConnectionCompletion completion);
    // The user queue for kUserConnectionQueueLabel, the shared queue otherwise. A request whose URL and
    // bytes (and parser) equal those of one still waiting or running in that queue is not sent again: it
    // completes with that one's answer.
    void startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                const std::optional<std::string>& queueLabel,
                                TVKConnectionCompletion completion);
    // Any of the above, with the call's result bytes also parsed by the parser off the main thread.
    void startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                const std::optional<std::string>& queueLabel, TVKResultParser parser,
                                TVKParsedCompletion completion);

    const std::shared_ptr<MXURLConnection>& cnnt() const { return cnnt_; }

    static std::shared_ptr<MXURLConnectionQueue> userConnectionQueue();
    // Cancels every waiting and running request of the user queue; none of their completions runs.
    static void clearUserContentionQueue();

  private:
    std::shared_ptr<MXURLConnection> cnnt_;
};

}  // namespace tvk
