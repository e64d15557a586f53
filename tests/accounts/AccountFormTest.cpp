/*
 * Checks that accountform::errorText turns each kind of error the account screens meet into a
 * sentence the member can read. Each table row pairs an error with the exact text expected: a
 * server refusal, an unreadable answer, a client check, transport errors or a bare domain and
 * code. Each row runs under its own trace label. Besides the exact match, the shown text must not
 * equal the domain, contain the code's digits or contain the word Domain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountForm.h"
#include "core/net/MXURLConnection.h"
#include "core/net/NetDataParser.h"
#include "platform/net/URLError.h"

namespace tvk {
namespace {

// The login, registration, password and binding screens show errors through errorText: whatever the
// error, the member reads a sentence, never the name of a domain nor a code.
TEST(AccountFormErrorTextTest, AnErrorReadsAsASentenceNeverAsADomainOrACode) {
    struct Case {
        const char* what;
        base::Error error;
        std::string shown;
    };
    // The fallback expected whenever an error carries no usable reason, including a reason made
    // only of blanks.
    const std::string general = "网络异常，请稍后再试";
    const std::vector<Case> cases = {
        {"server refusal", base::Error::make("接口错误", -3, "密码错误"), "密码错误"},
        {"unreadable answer", NetDataParser::parseDataError(), "服务器异常，请稍后再试"},
        {"client check", base::Error::make("", 0, "请填写姓名"), "请填写姓名"},
        {"server unreachable",
         net::makeURLError(net::kURLErrorCannotConnectToHost, "http://127.0.0.1:1/user/login", "refused"),
         net::urlErrorReason(net::kURLErrorCannotConnectToHost)},
        {"timed out", net::makeURLError(net::kURLErrorTimedOut, "http://127.0.0.1:1/user/login", "timed out"),
         net::urlErrorReason(net::kURLErrorTimedOut)},
        {"no network before sending", base::Error::make(kNoNetworkErrorDomain, kNoNetworkErrorCode), general},
        {"dropped connection without a reason", base::Error::make(kConnectionLostErrorDomain, -1005),
         general},
        {"transport error without a reason", base::Error::make(net::kURLErrorDomain, net::kURLErrorUnknown),
         general},
        {"blank reason", base::Error::make("接口错误", 0, " \t"), general},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = accountform::errorText(c.error);
        EXPECT_EQ(shown, c.shown);
        // The client check has an empty domain, which any text would differ from, so only
        // non-empty domains are compared.
        if (!c.error.domain.empty()) {
            EXPECT_NE(shown, c.error.domain);
        }
        // Searches for the code's decimal digits anywhere in the text. For the code 0 this means
        // no "0" may appear, and for -3 no "-3".
        EXPECT_EQ(shown.find(std::to_string(c.error.code)), std::string::npos);
        EXPECT_EQ(shown.find("Domain"), std::string::npos);
    }
}

}  // namespace
}  // namespace tvk
