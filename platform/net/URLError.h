#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Error.h"

namespace net {

// The domain and codes of transport failures.
inline constexpr const char* kURLErrorDomain = "URLErrorDomain";

enum URLErrorCode : int64_t {
    kURLErrorUnknown = -1,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorBadServerResponse = -1011,
    kURLErrorNoPermissionsToReadFile = -1102,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

// User-info keys of a transport error.
inline constexpr const char* kURLErrorFailingURLKey = "failingURL";
inline constexpr const char* kURLErrorDescriptionKey = "description";

base::Error makeURLError(int64_t code, const std::string& url, const std::string& description);

// The code for a failed libcurl transfer. The OS errno tells "no route" (not connected) from
// "refused" (cannot connect): libcurl reports both as one code.
int64_t urlErrorCodeForTransfer(int curlCode, long osErrno);

}  // namespace net
