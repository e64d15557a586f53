/*
 * Runs the login flow end to end against the sample server as a separate process instead of the
 * in-process test server. `SampleServerProgram` spawns it on port 0 with a new data folder, reads
 * its address from the first line of its standard output and picks verify codes out of its error
 * output. Each test points the app at that address through `TOVIKA_API_BASE_URL` before the first
 * request. One test registers with the logged code, logs out and logs in again; the other logs in
 * and uploads a new avatar.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "accounts/AvatarVC.h"
#include "accounts/LoginVC.h"
#include "accounts/RegisterTipsView.h"
#include "accounts/RegisterVC.h"
#include "platform/ui/ImagePickerController.h"
#include "tests/accounts/LoginFlowFixture.h"

// Passed to `posix_spawn`, so the server process gets the test's environment.
extern char** environ;

namespace tvk {
namespace {

// The sample server program as the run command starts it: its first output line names its address,
// and the verify codes it would send by SMS go to its error output. Its world is kept in a new folder
// that goes with it.
class SampleServerProgram {
  public:
    SampleServerProgram() {
        // `mkdtemp` fills in the XXXXXX of `data_` in place; if it fails, the constructor returns
        // with `pid_`, `out_` and `err_` still -1.
        if (!::mkdtemp(data_.data())) return;
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output and error become the pipes' write ends, and the read ends
        // are closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        // Port 0 makes the server choose a port, which it reports in its first output line; the
        // data folder is passed as created.
        std::vector<char*> argv{const_cast<char*>(TOVIKA_SAMPLE_SERVER_PATH),
                                const_cast<char*>("--port"),
                                const_cast<char*>("0"),
                                const_cast<char*>("--data"),
                                data_.data(),
                                nullptr};
        // A failed spawn leaves `pid_` at -1, so the destructor sends no signal.
        if (posix_spawn(&pid_, TOVIKA_SAMPLE_SERVER_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps only the read ends, having closed its copies of the write ends.
        out_ = out[0];
        err_ = err[0];
    }

    // Stops the server with SIGTERM, waits to reap it, closes the read ends and removes the data
    // folder, ignoring removal errors through `ec`.
    ~SampleServerProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }

    // "http://127.0.0.1:PORT/" from the first line, or nothing when the program did not say it in time.
    std::optional<std::string> baseUrl() {
        std::string line;
        char c;
        // Reads one byte at a time so nothing past the first newline is consumed; each byte waits
        // up to 10,000 ms, and a timeout, error or end of file gives nothing.
        while (line.empty() || line.back() != '\n') {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::read(out_, &c, 1) != 1) return std::nullopt;
            line += c;
        }
        std::smatch m;
        if (!std::regex_match(line, m, std::regex(R"(listening on (http://127\.0\.0\.1:\d+/)\n)"))) {
            return std::nullopt;
        }
        return m[1].str();
    }

    // The newest code the log shows for the phone; reads what the program wrote so far.
    std::optional<std::string> verifyCodeFor(const std::string& phone) {
        char buffer[512];
        for (;;) {
            pollfd p{err_, POLLIN, 0};
            // A zero poll timeout drains only what is already written, without waiting for more.
            if (::poll(&p, 1, 0) <= 0) break;
            const ssize_t n = ::read(err_, buffer, sizeof buffer);
            if (n <= 0) break;
            // The log keeps growing across calls, so earlier codes stay searchable.
            log_.append(buffer, static_cast<size_t>(n));
        }
        std::optional<std::string> code;
        const std::regex line("verify code for " + phone + ": (\\d+)");
        // Each match overwrites `code`, so the last code logged for the phone is returned.
        for (auto it = std::sregex_iterator(log_.begin(), log_.end(), line); it != std::sregex_iterator();
             ++it) {
            code = (*it)[1].str();
        }
        return code;
    }

  private:
    // The XXXXXX suffix is the template `mkdtemp` replaces; the folder lives under the scratch
    // folder.
    std::string data_ = (testsupport::scratchFolder() / "tovika-sample-XXXXXX").string();
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string log_;
};

class LoginFlowSampleServerTest : public testsupport::LoginFlowFixture {
  protected:
    // The server starts when the fixture object is built, before `SetUp`, and is stopped when the
    // fixture is destroyed.
    SampleServerProgram program;
};

TEST_F(LoginFlowSampleServerTest, RegisterWithTheLoggedCodeLogOutAndLogInAgain) {
    const auto base = program.baseUrl();
    ASSERT_TRUE(base) << "the sample server did not start";
    // Before the first request, so the app talks to the sample server instead of the test server.
    ::setenv("TOVIKA_API_BASE_URL", base->c_str(), 1);
    const std::string phone = "13912345678";
    const std::string password = "tovika456";

    openFlow();
    tapText("注册账号");
    settle();
    auto registration = topAs<RegisterVC>();
    ASSERT_TRUE(registration);
    fill(registration->phoneField(), phone);
    tap(registration->codeButton());
    waitUntil([&] { return hubShows(HubStyle::Success) || hubShows(HubStyle::Error); });
    ASSERT_EQ(hubText(), "发送成功");
    std::optional<std::string> code;
    // `verifyCodeFor` is polled until the code the server logged for this phone shows up.
    waitUntil([&] { return (code = program.verifyCodeFor(phone)).has_value(); });
    // The message takes the screen's touches, so the code field can only be filled once it has
    // gone.
    waitForMessageToGo();

    fill(registration->codeField(), *code);
    fill(registration->passwordField(), password);
    tap(registration->doneButton());
    settle();
    tapText("直接注册");
    // Registration ends either with a current user or with an error message, whose text the next
    // assertion prints.
    waitUntil([&] { return MUser::currentUser() != nullptr || hubShows(HubStyle::Error); });
    ASSERT_NE(MUser::currentUser(), nullptr) << hubText();
    settle();
    // A finished registration dismisses the whole flow.
    EXPECT_EQ(presented(), nullptr);
    const int uid = MUser::currentUser()->uid();

    MUser::logout();
    EXPECT_EQ(MUser::currentUser(), nullptr);
    // Waits out the registration message plus one second so it no longer covers the new flow.
    runFor(HubHelper::displayDuration("注册成功") + 1);

    auto flow = openFlow();
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    // The login screen comes prefilled with the phone used to register.
    EXPECT_EQ(login->phoneField()->text(), phone) << "the phone of the registration";
    fill(login->passwordField(), password);
    tap(login->loginButton());
    waitUntil([&] { return MUser::currentUser() != nullptr || hubShows(HubStyle::Info); });
    ASSERT_NE(MUser::currentUser(), nullptr) << hubText();
    // The same uid shows that the login reached the account the registration made.
    EXPECT_EQ(MUser::currentUser()->uid(), uid);
    settle();
    EXPECT_EQ(presented(), nullptr);
}

TEST_F(LoginFlowSampleServerTest, ANewAvatarReachesTheSampleServerAndShows) {
    const auto base = program.baseUrl();
    ASSERT_TRUE(base) << "the sample server did not start";
    ::setenv("TOVIKA_API_BASE_URL", base->c_str(), 1);
    auto user = std::make_shared<MUser>();
    bool loggedIn = false;
    // The callback sets the flag whatever the outcome, so the current user is checked separately.
    user->loginWithUsername("13800138000", "tovika123", [&](std::optional<base::Error>) { loggedIn = true; });
    waitUntil([&] { return loggedIn; });
    ASSERT_NE(MUser::currentUser(), nullptr);
    const std::string oldAvatar = MUser::currentUser()->avatarurl();

    auto screen = std::make_shared<AvatarVC>();
    auto stack = ui::NavigationController::make(screen);
    home_->presentViewController(stack, false);
    settle();
    // A solid 640 × 480 photo.
    gfx::Image photo(640, 480);
    std::fill(photo.mutablePixels(), photo.mutablePixels() + 640 * 480, 0xFF3366CCu);
    tapText("更换头像");
    settle();
    tapText("从相册中选择");
    settle();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pickImage(ui::Image(photo));
    settle();
    tap(screen->saveButton());
    waitUntil([&] { return hubShows(HubStyle::Success) || hubShows(HubStyle::Error); });
    EXPECT_EQ(hubText(), "更换成功") << "the sample server decodes the upload";
    EXPECT_NE(MUser::currentUser()->avatarurl(), oldAvatar);
    ASSERT_TRUE(screen->image());
    // The screen shows a 300-pixel-wide image after the upload instead of the 640-wide photo
    // picked.
    EXPECT_EQ(screen->image()->pixels().pixelWidth(), 300) << "the uploaded square is shown";
}

}  // namespace
}  // namespace tvk
