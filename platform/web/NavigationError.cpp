/*
 * Turns the browser's navigation error text into a transport error. An exact match in a fixed
 * table picks the code, and any other text gives the unknown code. The text is kept as the reason
 * either way.
 */
#include "platform/web/NavigationError.h"

#include <utility>

#include "platform/net/URLError.h"

namespace web {

base::Error navigationError(const std::string& url, const std::string& errorText) {
    // Several texts share one code, such as refused and unreachable connections.
    static const std::pair<const char*, int64_t> codes[] = {
        {"net::ERR_CONNECTION_REFUSED", net::kURLErrorCannotConnectToHost},
        {"net::ERR_ADDRESS_UNREACHABLE", net::kURLErrorCannotConnectToHost},
        {"net::ERR_NAME_NOT_RESOLVED", net::kURLErrorCannotFindHost},
        {"net::ERR_INTERNET_DISCONNECTED", net::kURLErrorNotConnectedToInternet},
        {"net::ERR_TIMED_OUT", net::kURLErrorTimedOut},
        {"net::ERR_CONNECTION_TIMED_OUT", net::kURLErrorTimedOut},
        {"net::ERR_CONNECTION_RESET", net::kURLErrorNetworkConnectionLost},
        {"net::ERR_CONNECTION_CLOSED", net::kURLErrorNetworkConnectionLost},
        {"net::ERR_EMPTY_RESPONSE", net::kURLErrorBadServerResponse},
        {"net::ERR_INVALID_URL", net::kURLErrorBadURL},
        {"net::ERR_UNKNOWN_URL_SCHEME", net::kURLErrorUnsupportedURL},
        {"net::ERR_CERT_AUTHORITY_INVALID", net::kURLErrorServerCertificateUntrusted},
        {"net::ERR_SSL_PROTOCOL_ERROR", net::kURLErrorSecureConnectionFailed},
        {"net::ERR_ACCESS_DENIED", net::kURLErrorNoPermissionsToReadFile},
    };
    int64_t code = net::kURLErrorUnknown;
    for (const auto& [text, c] : codes) {
        // Matching is exact and case-sensitive, and each text is listed once, so the scan finds at
        // most one match.
        if (errorText == text) code = c;
    }
    return net::makeURLError(code, url, errorText);
}

}  // namespace web
