/*
 * Maps failed libcurl transfers to this module's error codes and builds errors whose failure
 * reason is a fixed sentence chosen by the code. urlErrorCodeForTransfer picks the code from the
 * curl result and the OS errno. makeURLError then sets that code's sentence as the reason and puts
 * the URL and the library's own text in the user info. Codes that have no sentence of their own
 * fall to a general one.
 */
#include "platform/net/URLError.h"

#include <curl/curl.h>

#include <cerrno>

namespace net {

base::Error makeURLError(int64_t code, const std::string& url, const std::string& description) {
    // The reason depends on the code alone, so two errors with the same code show the same
    // sentence whatever their descriptions say.
    base::Error error = base::Error::make(kURLErrorDomain, code, urlErrorReason(code));
    error.userInfo[base::key(kURLErrorFailingURLKey)] = url;
    error.userInfo[base::key(kURLErrorDescriptionKey)] = description;
    return error;
}

std::string urlErrorReason(int64_t code) {
    // kURLErrorUnknown (-1) and any code not listed here take the default sentence.
    switch (code) {
        case kURLErrorCannotConnectToHost:
            return "无法连接服务器，请稍后再试";
        case kURLErrorTimedOut:
            return "网络连接超时，请稍后再试";
        case kURLErrorNetworkConnectionLost:
            return "网络连接已中断，请稍后再试";
        case kURLErrorNotConnectedToInternet:
            return "无网络连接，请检查网络设置";
        case kURLErrorCannotFindHost:
            return "找不到服务器，请检查网络设置";
        case kURLErrorBadURL:
            return "网址有误";
        case kURLErrorUnsupportedURL:
            return "不支持此网址";
        case kURLErrorBadServerResponse:
            return "服务器的回应无法识别，请稍后再试";
        case kURLErrorSecureConnectionFailed:
            return "无法建立安全连接，请稍后再试";
        case kURLErrorServerCertificateUntrusted:
            return "服务器证书不可信";
        // urlErrorCodeForTransfer never yields this code or the next one; they get a sentence only
        // when a caller passes them in directly.
        case kURLErrorNoPermissionsToReadFile:
            return "没有读取文件的权限";
        case kURLErrorDataLengthExceedsMaximum:
            return "服务器的回应过大";
        default:
            return "网络出错，请稍后再试";
    }
}

int64_t urlErrorCodeForTransfer(int curlCode, long osErrno) {
    // The curl result arrives as a plain int, so the header that declares this function does not
    // need to include curl.
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_CONNECT:
            // For example, a failed connect with errno ENETUNREACH gives -1009 (not connected),
            // while the same curl code with any other errno, such as a refused connection, gives
            // -1004.
            if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN) {
                return kURLErrorNotConnectedToInternet;
            }
            return kURLErrorCannotConnectToHost;
        case CURLE_COULDNT_RESOLVE_HOST:
            return kURLErrorCannotFindHost;
        case CURLE_OPERATION_TIMEDOUT:
            return kURLErrorTimedOut;
        // These four curl results all mean an exchange broke after it started, and they share
        // -1005.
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
        // Any curl result not listed gives -1, which urlErrorReason turns into the general
        // sentence.
        default:
            return kURLErrorUnknown;
    }
}

}  // namespace net
