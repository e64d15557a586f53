#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/gfx/Screenshot.h"
#include "tests/app/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::ChildProgram;

// Stands between the app and the sample server on 127.0.0.1 and notes the path of every call, in the
// order the calls arrive: one worker takes the connections in the order they were opened, one call each.
class RecordingProxy {
  public:
    explicit RecordingProxy(std::string upstreamPort) : upstream_("127.0.0.1", std::stoi(upstreamPort)) {
        server_.new_task_queue = [] { return new httplib::ThreadPool(1); };
        server_.set_keep_alive_max_count(1);
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                paths_.push_back(request.path.substr(1));
            }
            std::lock_guard lock(upstreamMutex_);
            auto answer =
                upstream_.Post(request.path, request.body, request.get_header_value("Content-Type"));
            if (!answer) {
                response.status = 502;
                return;
            }
            response.status = answer->status;
            response.set_content(answer->body, answer->get_header_value("Content-Type"));
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound already: connections wait in the backlog until the thread listens.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~RecordingProxy() {
        server_.stop();
        thread_.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

  private:
    httplib::Server server_;
    httplib::Client upstream_;
    std::mutex upstreamMutex_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

// Whether a process of the browser was started by the program.
bool browserRunsUnder(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        pid_t ppid = 0;
        if (stat >> pid >> name >> state >> ppid && ppid == parent && name.find("chrom") != std::string::npos)
            return true;
    }
    return false;
}

// The launch work's calls for a logged-out member, in the order it starts them.
const std::vector<std::string> kLaunchCalls = {"global/getConfig", "global/checkUpdate", "hongBao/getAdList"};

class AppEndToEndTest : public testsupport::TestEnvironment {};

TEST_F(AppEndToEndTest, TheAppReachesTheTabFrameAgainstTheSampleServer) {
    ChildProgram server(TOVIKA_SAMPLE_SERVER_PATH,
                        {"--port", "0", "--data", (home() / "sample-world").string()});
    ASSERT_TRUE(server.started());
    auto listening = server.readLine(20);
    ASSERT_TRUE(listening && listening->starts_with("listening on http://127.0.0.1:"))
        << listening.value_or("");
    const std::string port = listening->substr(listening->rfind(':') + 1, std::string::npos);
    RecordingProxy proxy(port.substr(0, port.find('/')));

    ChildProgram app(TOVIKA_APP_PATH, {"--headless", "--commands"},
                     {{"TOVIKA_API_BASE_URL", proxy.baseUrl()}, {"TOVIKA_HOME", home().string()}});
    ASSERT_TRUE(app.started());
    // The tab bar shows the four tabs once the frame is up.
    for (const char* tab : {"首页", "赚钱", "邀请", "文章"})
        EXPECT_EQ(app.ask(std::string("wait-text 20 ") + tab, 30), "ok");

    // The first run's welcome pages come over the frame: swiped until the last one, once it has settled,
    // shows the button that closes them (a swipe before they show moves nothing of theirs).
    bool lastPage = false;
    for (int swipe = 0; swipe < 60 && !lastPage; ++swipe) {
        ASSERT_EQ(app.ask("drag 300 300 50 300", 10), "ok");
        ASSERT_EQ(app.ask("wait-still 20", 30), "ok");
        lastPage = app.ask("wait-text 0 开始使用", 10) == "ok";
    }
    ASSERT_TRUE(lastPage) << "the button shows on the last page";
    ASSERT_EQ(app.ask("tap-text 开始使用", 10), "ok");
    // The first screen is the Home tab, filled from the sample server, once the pages have faded out.
    for (const char* text : {"登录 / 注册", "签到红包", "新手教程", "最新公告", "提现审核时间调整为1～3个工作日", "抢红包"})
        EXPECT_EQ(app.ask(std::string("wait-text 20 ") + text, 30), "ok") << text;
    EXPECT_EQ(app.ask("selected-tab", 10), "0");
    EXPECT_FALSE(browserRunsUnder(app.pid())) << "the browser starts only with the first web page";

    const auto shot = gfx::screenshotFolder() / "app-end-to-end-tab-frame.png";
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);
    ASSERT_EQ(app.ask("screenshot " + shot.string(), 20), "ok");
    std::ifstream png(shot, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // Every launch call reached the server, in the order the launch work starts them.
    std::vector<std::string> seen;
    for (const auto& path : proxy.paths())
        if (std::find(kLaunchCalls.begin(), kLaunchCalls.end(), path) != kLaunchCalls.end())
            seen.push_back(path);
    EXPECT_EQ(seen, kLaunchCalls);
    const auto calls = proxy.paths();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "global/getHomeInfo"), 1)
        << "the Home tab asks for its sections once";

    app.writeLine("quit");
    EXPECT_EQ(app.waitForExit(20), 0);
}

}  // namespace
