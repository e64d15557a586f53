/*
 * Runs the sample server as a separate program and tests it from outside: its command line, its
 * signal handling, the framing of every API call, and the world it keeps in a data folder across
 * restarts. SampleServerProgram spawns the program with its standard output and error piped back.
 * It reads the address line the program prints first, then stops and reaps it. WorldRun wraps one
 * such run and speaks the app's framing: each call's message goes out inside an encoded, base64
 * envelope, and the answer's envelope is decoded. The tests also read the server's error output,
 * both for its call log and for verify codes.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "proto/Base.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/Income.pb.h"
#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"
#include "tests/support/TestEnvironment.h"

// posix_spawn is handed the test's own environment, so the child inherits it.
extern char** environ;

namespace {

// The program as the run command and the end-to-end tests start it: its first line names its address.
// Unless told otherwise, its world is kept in a folder of its own that goes with it.
class SampleServerProgram {
  public:
    explicit SampleServerProgram(std::vector<std::string> arguments) {
        // Without --data, the program gets a fresh folder from mkdtemp under the scratch folder,
        // and the destructor removes it. mkdtemp rewrites the trailing XXXXXX in place, which is
        // why it gets a writable buffer.
        if (std::find(arguments.begin(), arguments.end(), "--data") == arguments.end()) {
            std::string folder = (testsupport::scratchFolder() / "tovika-sample-XXXXXX").string();
            if (::mkdtemp(folder.data())) ownData_ = folder;
            arguments.insert(arguments.end(), {"--data", ownData_});
        }
        // Two pipes: the child writes its output and its errors into the write ends, and the
        // parent keeps the read ends.
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child receives the write ends as descriptors 1 and 2 and has the read ends closed,
        // so only the parent holds those.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        // argv[0] is the program path. The argument strings point into arguments, which outlives
        // the spawn call.
        std::vector<char*> argv{const_cast<char*>(TOVIKA_SAMPLE_SERVER_PATH)};
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves pid_ at -1, so the destructor's pid_ > 0 check skips the kill.
        if (posix_spawn(&pid_, TOVIKA_SAMPLE_SERVER_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // With the parent's write ends closed above, reads on these ends see end-of-file once the
        // child has exited.
        stdout_ = out[0];
        stderr_ = err[0];
    }

    ~SampleServerProgram() {
        // A program that is still running is killed and reaped so that no process outlives the
        // test. One already waited for is left alone.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
        if (stderr_ >= 0) ::close(stderr_);
        // Removal errors are caught in ec, so the destructor never throws.
        std::error_code ec;
        if (!ownData_.empty()) std::filesystem::remove_all(ownData_, ec);
    }

    // The first line of its output, waiting at most a few seconds for it.
    std::string firstLine() {
        std::string line;
        char c;
        // Reads one byte at a time so nothing past the first line is taken from the pipe. Each
        // byte waits up to 10 seconds. A timeout or end-of-file returns the partial line, which
        // portOf then rejects because it lacks its newline.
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
        // Shares wait's reaping, so SIGKILL reports -1.
        return wait();
    }

    // Its error output up to the first whole line that matches the pattern, waiting at most a few seconds
    // for it; the text of the match's first group.
    std::optional<std::string> awaitError(const std::regex& pattern) {
        char c;
        for (;;) {
            std::smatch m;
            // A match is taken only once the buffer ends in a newline, so a line still being
            // written, such as a code missing its last digits, cannot match.
            if (!errorSoFar_.empty() && errorSoFar_.back() == '\n' &&
                std::regex_search(errorSoFar_, m, pattern)) {
                const std::string found = m[1];
                // Dropping everything up to the end of the match keeps a later call from finding
                // the same line again.
                errorSoFar_ = m.suffix();
                return found;
            }
            pollfd p{stderr_, POLLIN, 0};
            // Ten seconds of silence, or the end of the output, gives nullopt.
            if (::poll(&p, 1, 10000) <= 0 || ::read(stderr_, &c, 1) != 1) return std::nullopt;
            errorSoFar_ += c;
        }
    }

    // Its whole error output; after it has exited.
    std::string errorOutput() {
        std::string text = errorSoFar_;
        char buffer[4096];
        // Reads until end-of-file, which arrives when the exited child's ends close. Called before
        // the exit, it would block.
        for (ssize_t n; (n = ::read(stderr_, buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
        return text;
    }

    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // Death by a signal, such as SIGKILL, gives -1. SIGTERM and SIGINT give 0 only when the
        // program handles them and exits normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    bool exited_ = false;
    std::string ownData_;
    std::string errorSoFar_;
};

int portOf(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/\n)"))) return 0;
    return std::stoi(m[1]);
}

// A request envelope as the app frames it, around a call's message.
std::string requestBody(const std::string& data = {}) {
    // The device fields are fixed. The call's own message travels serialized in data_p.
    PBBaseParams envelope;
    envelope.set_data_p(data);
    envelope.set_deviceid("test-device");
    envelope.set_version("1.0");
    envelope.set_os(1);
    envelope.set_timestamp(0);
    envelope.set_buildversion(1);
    // The serialized envelope passes through encodeRandBytes and then base64. A failed encoding
    // sends an empty body.
    return tvk::base64EncodedLines64(tvk::encodeRandBytes(envelope.SerializePartialAsString()).value_or(""));
}

std::string emptyRequestBody() { return requestBody(); }

std::optional<PBBaseResponse> responseOf(const std::string& body) {
    // Undoes requestBody's steps in reverse order. A failure at any step gives nullopt, which
    // keeps an answer that is no envelope apart from an envelope that carries an error code.
    const auto scrambled = tvk::base64DecodeStrict(body);
    const auto plain = scrambled ? tvk::decodeRandBytes(*scrambled) : std::nullopt;
    PBBaseResponse response;
    if (!plain || !response.ParsePartialFromString(*plain)) return std::nullopt;
    return response;
}

TEST(SampleServerProgramTest, NamesItsAddressFirstAndStopsCleanlyOnEachSignal) {
    // Each signal gets a new program, because the first stop ends it.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SampleServerProgram program({"--port", "0"});
        const std::string line = program.firstLine();
        const int port = portOf(line);
        ASSERT_GT(port, 0) << line;
        httplib::Client client("127.0.0.1", port);
        // A page from the packaged content shows that the printed port is the one being served.
        const auto page = client.Get("/article/101.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(program.stop(signal), 0);
    }
}

TEST(SampleServerProgramTest, RefusesArgumentsItDoesNotKnow) {
    // Each list is malformed: a port with no value, a port that is no number, and an unknown flag.
    // Each must end with exit status 2.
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
    // Keeps the list and its count in step, so an entry that goes missing from the list is
    // noticed.
    EXPECT_EQ(std::size(operations), 44u);
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        // An empty envelope is enough to get an envelope back. The answer's code is not checked.
        const auto answer = client.Post(std::string("/") + operation, emptyRequestBody(), "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_TRUE(responseOf(answer->body));
    }
    const auto unknown = client.Post("/article/deleteEverything", emptyRequestBody(), "text/plain");
    ASSERT_TRUE(unknown);
    // An unknown path gets no envelope. Neither it nor the unframed body below adds a line to the
    // log, which must list the 44 operations and nothing else.
    EXPECT_EQ(unknown->status, 404);
    const auto garbage = client.Post("/global/getConfig", "not an envelope", "text/plain");
    ASSERT_TRUE(garbage);
    ASSERT_TRUE(responseOf(garbage->body));
    // A body that is no envelope still gets an envelope back, with code 0.
    EXPECT_EQ(responseOf(garbage->body)->code(), 0);

    // Stopping first lets errorOutput read through to end-of-file.
    ASSERT_EQ(program.stop(SIGTERM), 0);
    const std::string log = program.errorOutput();
    std::vector<std::string> logged;
    // Log lines read call, then the path, then an arrow and the code, which may be negative.
    const std::regex call(R"(call (\S+) -> -?\d+\n)");
    for (std::sregex_iterator it(log.begin(), log.end(), call), end; it != end; ++it)
        logged.push_back((*it)[1]);
    EXPECT_EQ(logged, std::vector<std::string>(std::begin(operations), std::end(operations)));
}

// One run of the program on a data folder, talking to it as the app does.
class WorldRun {
  public:
    explicit WorldRun(std::vector<std::string> arguments) : program_(std::move(arguments)) {
        // The port stays 0 when the first line was missing or malformed, and listening reports
        // that.
        port_ = portOf(program_.firstLine());
    }

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }

    // The answer to a call, or code -9999 when there was none.
    PBBaseResponse call(const std::string& path, const google::protobuf::MessageLite& message) {
        // Each call uses a new client, so no connection is shared between calls.
        httplib::Client client("127.0.0.1", port_);
        const auto answer =
            client.Post("/" + path, requestBody(message.SerializePartialAsString()), "text/plain");
        PBBaseResponse none;
        none.set_code(-9999);
        // No HTTP answer and an answer that is no envelope both give the -9999 response.
        return answer ? responseOf(answer->body).value_or(none) : none;
    }

    httplib::Result get(const std::string& url) {
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        // Only URLs naming this run's own address are fetched, and any other gives a failed
        // result. A URL that still carries an earlier run's port therefore fails the caller's
        // check. The base has no trailing slash, so the path keeps its leading one.
        if (url.rfind(base, 0) != 0) return httplib::Result{nullptr, httplib::Error::Unknown};
        return httplib::Client("127.0.0.1", port_).Get(url.substr(base.size()));
    }

    SampleServerProgram& program() { return program_; }

  private:
    SampleServerProgram program_;
    int port_ = 0;
};

template <class Message>
Message dataOf(const PBBaseResponse& response) {
    Message m;
    m.ParsePartialFromString(response.data_p());
    return m;
}

class SampleWorldProgramTest : public testsupport::TestEnvironment {
  protected:
    // Data folders are named under the test environment's home.
    std::string folder(const char* name) { return (home() / name).string(); }
};

// What a member did is there after the server stops, by SIGTERM or SIGKILL, and starts again on the same
// data folder: the login, the balance, the records. A token the server never issued is still refused.
TEST_F(SampleWorldProgramTest, KeepsTheWorldAcrossRestarts) {
    const std::string data = folder("world");
    const std::string phone = "13612345678";
    const std::string password = "secret123";
    PBUserTokenParams login;
    PBReceiveHongBaoParams grab;
    float balance = 0;
    int withdrawals = 0;
    PBApplyCashParams cash;
    cash.set_money(0.25f);
    cash.set_cashtype(1);
    cash.set_alipayname("王小明");
    cash.set_alipayaccount("xiaoming@example.com");
    // Withdraws 0.25 with the current login and keeps the expected balance and the record count in
    // step with what the server reports.
    const auto withdraw = [&](WorldRun& run) {
        *cash.mutable_logininfo() = login;
        const auto withdrawn = run.call("income/applyCash", cash);
        ASSERT_EQ(withdrawn.code(), 1) << withdrawn.message();
        balance -= 0.25f;
        ++withdrawals;
        EXPECT_FLOAT_EQ(dataOf<PBUserBalance>(withdrawn).balance(), balance);
    };
    {
        WorldRun run({"--data", data});
        ASSERT_TRUE(run.listening());
        PBUserGetVerifyCodeParams ask;
        ask.set_phone(phone);
        ask.set_codetype(1);
        ASSERT_EQ(run.call("user/getVerifyCode", ask).code(), 1);
        // The verify code is read from the server's error output, where it prints one for this
        // phone.
        const auto code = run.program().awaitError(std::regex("verify code for " + phone + ": (\\d+)"));
        ASSERT_TRUE(code);
        PBUserRegisterParams registration;
        registration.set_username(phone);
        registration.set_password(password);
        registration.set_verifycode(*code);
        const auto registered = run.call("user/register", registration);
        ASSERT_EQ(registered.code(), 1) << registered.message();

        PBUserLoginParams credentials;
        credentials.set_username(phone);
        credentials.set_password(password);
        const auto loggedIn = run.call("user/login", credentials);
        ASSERT_EQ(loggedIn.code(), 1) << loggedIn.message();
        const auto response = dataOf<PBUserLoginResponse>(loggedIn);
        // The uid and token become the login for every later call, in this run and in the
        // restarted ones.
        login.set_uid(response.user().uid());
        login.set_token(response.token());

        const auto checkedIn = run.call("income/checkIn", login);
        ASSERT_EQ(checkedIn.code(), 1) << checkedIn.message();
        const auto waves = dataOf<PBHongBaoList>(run.call("hongBao/getList", PBGetHongBaosParams()));
        ASSERT_GE(waves.hongbaoarray_size(), 2);
        // The second-newest wave is grabbed, because the newest has not opened yet, the same split
        // the earnings test relies on.
        grab.set_idx(waves.hongbaoarray(waves.hongbaoarray_size() - 2).idx());
        *grab.mutable_logininfo() = login;
        const auto grabbed = run.call("hongBao/receive", grab);
        ASSERT_EQ(grabbed.code(), 1) << grabbed.message();
        PBChangeUserAvatarParams avatar;
        *avatar.mutable_logininfo() = login;
        // The PNG signature followed by a few bytes, compared byte for byte after each restart.
        avatar.set_avatardata(std::string("\x89PNG\r\n\x1A\n", 8) + "picture");
        ASSERT_EQ(run.call("userInfo/changeUserAvatar", avatar).code(), 1);
        // The balance after the check-in and the grab is taken from the server, not computed.
        balance = dataOf<PBUser>(run.call("user/getBaseUser", login)).balance();
        withdraw(run);
        ASSERT_EQ(run.program().stop(SIGTERM), 0);
    }
    // After the orderly stop, then after a sudden one that follows another withdrawal.
    for (const bool last : {false, true}) {
        // The first pass follows the SIGTERM stop above and ends with another withdrawal and a
        // SIGKILL. The second pass checks that this withdrawal survived the sudden stop, then
        // breaks.
        SCOPED_TRACE(last ? "after SIGKILL" : "after SIGTERM");
        WorldRun run({"--data", data});
        ASSERT_TRUE(run.listening());
        const auto user = run.call("user/getBaseUser", login);
        ASSERT_EQ(user.code(), 1) << user.message();
        EXPECT_FLOAT_EQ(dataOf<PBUser>(user).balance(), balance);
        // The grab from the first run is remembered, so grabbing the same wave again gives -1.
        EXPECT_EQ(run.call("hongBao/receive", grab).code(), -1) << "grabbed already";
        // The avatar is served at the address of this run, whatever port the last one had.
        const auto avatar = run.get(dataOf<PBUser>(user).avatarurl());
        ASSERT_TRUE(avatar) << dataOf<PBUser>(user).avatarurl();
        EXPECT_EQ(avatar->body, std::string("\x89PNG\r\n\x1A\n", 8) + "picture");
        const auto records = dataOf<PBCashRecordList>(run.call("income/getCashRecords", login));
        // One record per withdrawal so far: 1 on the first pass, 2 on the second.
        ASSERT_EQ(records.recordarray_size(), withdrawals);
        EXPECT_FLOAT_EQ(records.recordarray(0).money(), 0.25f);
        const auto missions =
            dataOf<PBMissionIncomeRecordList>(run.call("income/getMissionIncomeRecords", login));
        EXPECT_EQ(missions.recordarray_size(), 1);
        PBUserTokenParams forged = login;
        // The forged token has the issued token's length but is all 'a', so only the token the
        // server issued passes.
        forged.set_token(std::string(login.token().size(), 'a'));
        EXPECT_EQ(run.call("user/getBaseUser", forged).code(), -4001);
        if (last) break;
        withdraw(run);
        // SIGKILL cannot be handled, so wait reports -1.
        EXPECT_EQ(run.program().stop(SIGKILL), -1);
    }
}

// Started again on its world, the server comes back on the port of the last run, so the addresses a
// client cached from that run (article pages, pictures) still load; while another program listens there,
// it takes a free port, and the next run comes back on that one.
TEST_F(SampleWorldProgramTest, ComesBackOnTheLastRunsPortWhileItIsFree) {
    const std::string data = folder("world");
    int last = 0;
    {
        WorldRun run({"--data", data});
        ASSERT_TRUE(run.listening());
        // The port the first run picked is kept for the runs that follow.
        last = run.port();
        ASSERT_EQ(run.program().stop(SIGTERM), 0);
    }
    {
        WorldRun again({"--data", data});
        EXPECT_EQ(again.port(), last);
        // The URL names the last run's port, which WorldRun::get accepts only when this run took
        // that same port.
        const auto page = again.get("http://127.0.0.1:" + std::to_string(last) + "/article/101.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        ASSERT_EQ(again.program().stop(SIGKILL), -1);
    }
    {
        // holder has no --data, so it gets its own scratch world. It keeps the old port busy while
        // beside starts.
        WorldRun holder({"--port", std::to_string(last)});
        ASSERT_EQ(holder.port(), last);
        WorldRun beside({"--data", data});
        ASSERT_TRUE(beside.listening());
        EXPECT_NE(beside.port(), last) << "the port is another program's";
        // beside's free port becomes the port the world should come back to.
        last = beside.port();
        ASSERT_EQ(beside.program().stop(SIGTERM), 0);
    }
    {
        WorldRun next({"--data", data});
        // holder is gone by now, and the world comes back on beside's port rather than the first
        // one.
        EXPECT_EQ(next.port(), last);
        ASSERT_EQ(next.program().stop(SIGTERM), 0);
    }
}

// --reset forgets what members did, and a new data folder starts from the packaged content.
TEST_F(SampleWorldProgramTest, ResetAndNewFoldersStartFromTheContent) {
    const std::string data = folder("world");
    PBUserLoginParams sample;
    sample.set_username("13800138000");
    sample.set_password("tovika123");
    PBUserTokenParams login;
    {
        WorldRun run({"--data", data});
        ASSERT_TRUE(run.listening());
        const auto response = dataOf<PBUserLoginResponse>(run.call("user/login", sample));
        login.set_uid(response.user().uid());
        login.set_token(response.token());
        // The check-in is state that the reset or the new folder must not carry over.
        ASSERT_EQ(run.call("income/checkIn", login).code(), 1);
        ASSERT_EQ(run.program().stop(SIGTERM), 0);
    }
    for (const auto& arguments : {std::vector<std::string>{"--data", data, "--reset"},
                                  std::vector<std::string>{"--data", folder("another")}}) {
        SCOPED_TRACE(arguments.back());
        WorldRun run(arguments);
        ASSERT_TRUE(run.listening());
        // The token from before the reset, or from the other folder, is unknown there.
        EXPECT_EQ(run.call("user/getBaseUser", login).code(), -4001);
        const auto again = run.call("user/login", sample);
        ASSERT_EQ(again.code(), 1);
        // The balance is the content's 86.5, without the 0.5 from the earlier check-in.
        EXPECT_FLOAT_EQ(dataOf<PBUserLoginResponse>(again).user().balance(), 86.5f);
        const auto response = dataOf<PBUserLoginResponse>(again);
        PBUserTokenParams fresh;
        fresh.set_uid(response.user().uid());
        fresh.set_token(response.token());
        // A check-in on the same day succeeds again, so the once-a-day record is gone as well.
        EXPECT_EQ(run.call("income/checkIn", fresh).code(), 1);
        ASSERT_EQ(run.program().stop(SIGTERM), 0);
    }
}

}  // namespace
