#include "platform/net/URLError.h"

#include <curl/curl.h>

#include <cerrno>

namespace net {

base::Error makeURLError(int64_t code, const std::string& url, const std::string& description) {
    base::Error error = base::Error::make(kURLErrorDomain, code);
    error.userInfo[base::key(kURLErrorFailingURLKey)] = url;
    error.userInfo[base::key(kURLErrorDescriptionKey)] = description;
    return error;
}

int64_t urlErrorCodeForTransfer(int curlCode, long osErrno) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_CONNECT:
            if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN) {
                return kURLErrorNotConnectedToInternet;
            }
            return kURLErrorCannotConnectToHost;
        case CURLE_COULDNT_RESOLVE_HOST:
            return kURLErrorCannotFindHost;
        case CURLE_OPERATION_TIMEDOUT:
            return kURLErrorTimedOut;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return kURLErrorNetworkConnectionLost;
        case CURLE_URL_MALFORMAT:
            return kURLErrorBadURL;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kURLErrorUnsupportedURL;
        case CURLE_WEIRD_SERVER_REPLY:
            return kURLErrorBadServerResponse;
        case CURLE_SSL_CONNECT_ERROR:
            return kURLErrorSecureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
            return kURLErrorServerCertificateUntrusted;
        default:
            return kURLErrorUnknown;
    }
}

}  // namespace net
