#include "core/net/TVKConnection.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/net/MXURLConnection.h"
#include "core/net/MXURLConnectionQueue.h"
#include "core/net/WireBody.h"
#include "core/store/DeviceIdentifier.h"
#include "core/util/AppVersion.h"
#include "core/util/MD5.h"
#include "core/util/StringUtils.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "proto/Base.pb.h"

namespace tvk {
namespace {

constexpr int32_t kPlatformCode = 1;

base::Bytes requestBody(const std::optional<base::Bytes>& data) {
    PBBaseParams params;
    params.set_timestamp(static_cast<int32_t>(base::now()));
    if (auto version = appVersion()) params.set_version(*version);
    params.set_os(kPlatformCode);
    if (auto udid = mx_udid()) params.set_deviceid(*udid);
    params.set_buildversion(appBuildVersion());
    if (data) params.set_data_p(*data);
    base::Bytes serialized;
    params.SerializePartialToString(&serialized);
    return encodeWireBody(serialized);
}

// The response envelope as the network thread opened it from the body: the envelope, the call's result
// bytes taken out of it, and what the call's parser made of them.
struct OpenedEnvelope {
    PBBaseResponse envelope;
    std::optional<base::Bytes> result;
    std::any parsed;
    // One per exchange, shared by the copies the requests joined to it get: an expired login is one
    // event, reported by the first of them that handles the answer.
    std::shared_ptr<bool> loginExpiryReported = std::make_shared<bool>(false);
};

// Requests with equal keys share one exchange and its parse. No bytes and empty bytes are different
// requests; a URL holds no space, so no key of a call with a parser equals one without.
std::string duplicateKey(const std::string& url, const std::optional<base::Bytes>& data,
                         const TVKResultParser& parser) {
    std::string key = data ? url + mxc_MD5(*data) : url;
    if (parser) {
        key += " parsed by " + std::to_string(reinterpret_cast<std::uintptr_t>(parser.parse)) + " " +
               mxc_MD5(parser.context);
    }
    return key;
}

// The response envelope of a body; one with no fields (code 0, blank message) when the body is not
// Base64 text of a scrambled envelope.
PBBaseResponse responseEnvelope(std::string_view body) {
    PBBaseResponse response;
    const auto plain = decodeWireBody(body);
    if (!plain || !response.ParsePartialFromString(*plain)) response.Clear();
    return response;
}

// The call's bytes: the envelope's data, nothing when it carries none.
std::optional<base::Bytes> takeResult(PBBaseResponse& response) {
    if (!response.has_data_p() || response.data_p().empty()) return std::nullopt;
    return std::move(*response.mutable_data_p());
}

// On the network thread.
OpenedEnvelope openEnvelope(const base::Bytes& body, const TVKResultParser& parser) {
    OpenedEnvelope opened{responseEnvelope(body), std::nullopt, {}};
    opened.result = takeResult(opened.envelope);
    if (!parser || opened.envelope.code() < 1) return opened;
    try {
        opened.parsed = parser(opened.result);
    } catch (...) {
        opened.parsed = std::current_exception();
    }
    return opened;
}

void handleResponse(const std::weak_ptr<TVKConnection>& request, const TVKParsedCompletion& completion,
                    MXURLConnection& connection, const std::optional<base::Error>& transportError) {
    std::any nothingParsed;
    if (transportError) {
        completion(std::nullopt, nothingParsed, transportError);
        return;
    }
    // A body that is not Base64 text (not UTF-8, or empty) is an unreadable answer like any other,
    // not a success without data.
    std::any taken = connection.takeParsedBody();
    auto* opened = std::any_cast<OpenedEnvelope>(&taken);
    if (!opened) {
        completion(std::nullopt, nothingParsed,
                   base::Error::make(kApiErrorDomain, 0, kApiErrorDefaultReason));
        return;
    }
    const PBBaseResponse& response = opened->envelope;
    const std::optional<base::Bytes>& result = opened->result;
    if (response.code() >= 1) {
        completion(result, opened->parsed, std::nullopt);
        return;
    }
    const std::string reason =
        isEmptyString(response.message()) ? kApiErrorDefaultReason : response.message();
    const base::Error error = base::Error::make(kApiErrorDomain, response.code(), reason);
    const bool loginExpired = response.code() == -4001 || response.code() == -4002;
    if (loginExpired && !std::exchange(*opened->loginExpiryReported, true)) {
        base::NotificationCenter::defaultCenter().post(
            kUserTokenErrorNotificationKey, request.lock().get(),
            base::ValueDict{{base::key("error"), base::Value(error)}});
        // An observer that ends the login may free the request's owner, and with it the request: a
        // request let go by its owner never completes.
        if (request.expired()) return;
    }
    completion(result, nothingParsed, error);
}

}  // namespace

TVKConnection::~TVKConnection() {
    if (cnnt_) cnnt_->cancel();
}

void TVKConnection::startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                           TVKConnectionCompletion completion) {
    startConnectionWithURL(url, data, std::nullopt, std::move(completion));
}

void TVKConnection::startUserConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                               TVKConnectionCompletion completion) {
    startConnectionWithURL(url, data, std::string(kUserConnectionQueueLabel), std::move(completion));
}

void TVKConnection::startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                           const std::optional<std::string>& queueLabel,
                                           TVKConnectionCompletion completion) {
    startConnectionWithURL(url, data, queueLabel, TVKResultParser{},
                           [completion = std::move(completion)](
                               const std::optional<base::Bytes>& result, std::any&,
                               const std::optional<base::Error>& error) { completion(result, error); });
}

void TVKConnection::startConnectionWithURL(const std::string& url, const std::optional<base::Bytes>& data,
                                           const std::optional<std::string>& queueLabel,
                                           TVKResultParser parser, TVKParsedCompletion completion) {
    // Without a network the completion runs inside this call, and its owner may let this request go
    // there: it stays alive until the call returns.
    auto self = shared_from_this();

    net::URLRequest request;
    request.url = url;
    request.method = "POST";
    request.timeoutInterval = kRequestTimeout;
    request.body = requestBody(data);

    auto connection = MXURLConnection::initWithRequest(std::move(request));
    connection->setKey(duplicateKey(url, data, parser));
    // Shared, not copied, by the copies of the request on its way to the network thread.
    connection->setBodyParser([parser = std::make_shared<const TVKResultParser>(std::move(parser))](
                                  base::Bytes body) -> std::any { return openEnvelope(body, *parser); });
    connection->setResponseBlock(
        [weak = std::weak_ptr<TVKConnection>(self), completion = std::move(completion)](
            MXURLConnection& connection, const std::optional<base::Bytes>&,
            const std::optional<base::Error>& error) {
            handleResponse(weak, completion, connection, error);
        });
    if (queueLabel == kUserConnectionQueueLabel) {
        connection->startInQueue(userConnectionQueue());
    } else {
        connection->startInGlobalQueue();
    }
    cnnt_ = std::move(connection);
}

std::shared_ptr<MXURLConnectionQueue> TVKConnection::userConnectionQueue() {
    // Made on first use and kept for the whole run; tests start each case with a fresh one.
    static std::shared_ptr<MXURLConnectionQueue> queue;
    static bool registered = false;
    if (!registered) {
        registered = true;
        base::testing::registerReset([] { auto old = std::move(queue); });
    }
    if (!queue) queue = std::make_shared<MXURLConnectionQueue>();
    return queue;
}

void TVKConnection::clearUserContentionQueue() { userConnectionQueue()->removeAllConnection(); }

}  // namespace tvk
