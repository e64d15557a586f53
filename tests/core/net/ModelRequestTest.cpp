#include <gtest/gtest.h>

#include <any>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/net/ModelRequest.h"
#include "proto/Base.pb.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using ValueCompletion = ModelCompletion<void(std::optional<std::string>, std::optional<base::Error>)>;
using ErrorCompletion = ModelCompletion<void(std::optional<base::Error>)>;

class ModelRequestTest : public testsupport::TestEnvironment {};

TEST_F(ModelRequestTest, AMissingCompletionIsCalledAsNothing) {
    ErrorCompletion none;
    EXPECT_NO_THROW(none(std::nullopt));
    ErrorCompletion null = nullptr;
    EXPECT_NO_THROW(null(base::Error::make("", 1)));
    std::function<void(std::optional<base::Error>)> empty;
    ErrorCompletion fromEmpty = empty;
    EXPECT_NO_THROW(fromEmpty(std::nullopt));

    testsupport::ErrorOutcome outcome;
    ErrorCompletion given = outcome.catcher();
    given(std::nullopt);
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(ModelRequestTest, AnswersAreHandedOnByOneRule) {
    const base::Error serverError = base::Error::make("", -3, "稍后再试");
    PBBaseResponse message;
    message.set_code(7);
    struct Case {
        const char* what;
        std::optional<base::Error> error;
        std::optional<base::Bytes> data;
        std::optional<std::string> value;
        std::optional<base::Error> handedError;
        bool kept;
    };
    const Case cases[] = {
        {"an error is handed on and nothing is read", serverError, message.SerializePartialAsString(),
         std::nullopt, serverError, false},
        {"a message is read and kept", std::nullopt, message.SerializePartialAsString(), "7", std::nullopt,
         true},
        {"no data bytes read as the empty message", std::nullopt, std::nullopt, "0", std::nullopt, true},
        {"bytes that are not the message are the parse error", std::nullopt, base::Bytes("\xff\xff\xff"),
         std::nullopt, NetDataParser::parseDataError(), false},
    };
    for (const auto& c : cases) {
        bool kept = false;
        testsupport::Outcome<std::optional<std::string>> outcome;
        finishModelAnswer(c.error, ValueCompletion(outcome.catcher()), [&] {
            const auto answer = parseAnswer<PBBaseResponse>(c.data);
            kept = true;
            return std::optional(std::to_string(answer.code()));
        });
        EXPECT_EQ(outcome.calls, 1) << c.what;
        EXPECT_EQ(outcome.result, c.value) << c.what;
        EXPECT_EQ(outcome.error, c.handedError) << c.what;
        EXPECT_EQ(kept, c.kept) << c.what;

        testsupport::ErrorOutcome errorOnly;
        finishModelAnswer(c.error, ErrorCompletion(errorOnly.catcher()),
                          [&] { parseAnswer<PBBaseResponse>(c.data); });
        EXPECT_EQ(errorOnly.error, c.handedError) << c.what;
    }
}

// A value read off the main thread reaches the guarded step: what the reader threw is the parse error.
TEST_F(ModelRequestTest, AReadValueOrWhatItsReaderThrewIsTakenInTheGuardedStep) {
    std::any read = std::string("read");
    testsupport::Outcome<std::optional<std::string>> taken;
    finishModelAnswer(std::nullopt, ValueCompletion(taken.catcher()),
                      [&] { return std::optional(takeParsed<std::string>(read)); });
    EXPECT_EQ(taken.result, std::optional<std::string>("read"));
    EXPECT_FALSE(taken.error);

    std::any thrown = std::make_exception_ptr(std::runtime_error("not a list"));
    testsupport::Outcome<std::optional<std::string>> failed;
    finishModelAnswer(std::nullopt, ValueCompletion(failed.catcher()),
                      [&] { return std::optional(takeParsed<std::string>(thrown)); });
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.error, NetDataParser::parseDataError());
}

}  // namespace
}  // namespace tvk
