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
    kURLErrorDataLengthExceedsMaximum = -1103,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

// User-info keys of a transport error.
inline constexpr const char* kURLErrorFailingURLKey = "failingURL";
inline constexpr const char* kURLErrorDescriptionKey = "description";

// A transport error whose failure reason is the code's readable sentence (urlErrorReason); the library's
// own text goes in the user info for logs, never in front of a person.
base::Error makeURLError(int64_t code, const std::string& url, const std::string& description);

// What a person is told of a transport failure, in the platform's language (Chinese): what went wrong
// and what to do, never a code.
std::string urlErrorReason(int64_t code);

// The code for a failed libcurl transfer. The OS errno tells "no route" (not connected) from
// "refused" (cannot connect): libcurl reports both as one code.
int64_t urlErrorCodeForTransfer(int curlCode, long osErrno);

}  // namespace net
