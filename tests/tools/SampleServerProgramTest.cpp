#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "proto/Base.pb.h"

extern char** environ;

namespace {

// The program as the run command and the end-to-end tests start it: its first line names its address.
class SampleServerProgram {
  public:
    explicit SampleServerProgram(std::vector<std::string> arguments) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv{const_cast<char*>(TOVIKA_SAMPLE_SERVER_PATH)};
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TOVIKA_SAMPLE_SERVER_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        stdout_ = out[0];
        stderr_ = err[0];
    }

    ~SampleServerProgram() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
        if (stderr_ >= 0) ::close(stderr_);
    }

    // The first line of its output, waiting at most a few seconds for it.
    std::string firstLine() {
        std::string line;
        char c;
        while (line.empty() || line.back() != '\n') {
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::read(stdout_, &c, 1) != 1) break;
            line += c;
        }
        return line;
    }

    // Sends the signal and returns the exit status, or -1 when it did not exit normally.
    int stop(int signal) {
        ::kill(pid_, signal);
        return wait();
    }

    // Its whole error output; after it has exited.
    std::string errorOutput() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(stderr_, buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
        return text;
    }

    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    bool exited_ = false;
};

int portOf(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/\n)"))) return 0;
    return std::stoi(m[1]);
}

// A request envelope without a call message, as the app frames it.
std::string emptyRequestBody() {
    PBBaseParams envelope;
    envelope.set_deviceid("test-device");
    envelope.set_version("1.0");
    envelope.set_os(1);
    envelope.set_timestamp(0);
    envelope.set_buildversion(1);
    return tvk::base64EncodedLines64(tvk::encodeRandBytes(envelope.SerializePartialAsString()).value_or(""));
}

std::optional<PBBaseResponse> responseOf(const std::string& body) {
    const auto scrambled = tvk::base64DecodeStrict(body);
    const auto plain = scrambled ? tvk::decodeRandBytes(*scrambled) : std::nullopt;
    PBBaseResponse response;
    if (!plain || !response.ParsePartialFromString(*plain)) return std::nullopt;
    return response;
}

TEST(SampleServerProgramTest, NamesItsAddressFirstAndStopsCleanlyOnEachSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SampleServerProgram program({"--port", "0"});
        const std::string line = program.firstLine();
        const int port = portOf(line);
        ASSERT_GT(port, 0) << line;
        httplib::Client client("127.0.0.1", port);
        const auto page = client.Get("/article/101.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(program.stop(signal), 0);
    }
}

TEST(SampleServerProgramTest, RefusesArgumentsItDoesNotKnow) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--port"}, {"--port", "x"}, {"--colour", "1"}}) {
        SampleServerProgram program(arguments);
        EXPECT_EQ(program.wait(), 2);
    }
}

// Every operation that has a model in the app answers in an envelope; an unknown path does not. Each
// answered call is logged in the order of the calls.
TEST(SampleServerProgramTest, AnswersEveryApiOperationOfTheApp) {
    SampleServerProgram program({});
    const int port = portOf(program.firstLine());
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const char* operations[] = {
        "global/getConfig",
        "global/getHomeInfo",
        "global/getSystemMessages",
        "global/checkUpdate",
        "user/login",
        "user/register",
        "user/wechatAuthLogin",
        "user/bindingWechat",
        "user/getBaseUser",
        "user/resetPassword",
        "user/changePassword",
        "user/getVerifyCode",
        "userInfo/getUserDetailInfo",
        "userInfo/changeUserDetailInfo",
        "userInfo/changeUserAvatar",
        "userInfo/changeUserIdCardInfo",
        "userInfo/getUserIdCardInfo",
        "article/getCategoryList",
        "article/getArticleList",
        "article/getArticle",
        "article/getRankList",
        "article/getUserArticleList",
        "article/userOperate",
        "article/operate",
        "article/getShortSharedURL",
        "hongBao/getTimer",
        "hongBao/getList",
        "hongBao/getReceiveInfoList",
        "hongBao/receive",
        "hongBao/getAdList",
        "income/checkIn",
        "income/notifyFollowers",
        "income/applyCash",
        "income/getCashRecords",
        "income/getMissionIncomeRecords",
        "income/getInviteIncomeRecords",
        "income/getIncomeRanks",
        "shopping/getBuyerAccounts",
        "shopping/addBuyerAccount",
        "shopping/deleteBuyerAccount",
        "shopping/getShoppingItems",
        "shopping/getShoppingItemDetail",
        "shopping/operaShoppingItem",
        "shopping/getShoppingOrders",
    };
    EXPECT_EQ(std::size(operations), 44u);
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        const auto answer = client.Post(std::string("/") + operation, emptyRequestBody(), "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_TRUE(responseOf(answer->body));
    }
    const auto unknown = client.Post("/article/deleteEverything", emptyRequestBody(), "text/plain");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    const auto garbage = client.Post("/global/getConfig", "not an envelope", "text/plain");
    ASSERT_TRUE(garbage);
    ASSERT_TRUE(responseOf(garbage->body));
    EXPECT_EQ(responseOf(garbage->body)->code(), 0);

    ASSERT_EQ(program.stop(SIGTERM), 0);
    const std::string log = program.errorOutput();
    std::vector<std::string> logged;
    const std::regex call(R"(call (\S+) -> -?\d+\n)");
    for (std::sregex_iterator it(log.begin(), log.end(), call), end; it != end; ++it)
        logged.push_back((*it)[1]);
    EXPECT_EQ(logged, std::vector<std::string>(std::begin(operations), std::end(operations)));
}

}  // namespace
