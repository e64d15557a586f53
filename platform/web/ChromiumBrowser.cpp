#include "platform/web/ChromiumBrowser.h"
#include "platform/web/DevToolsMessage.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/RunLoop.h"

extern char** environ;

namespace web {

namespace {

std::atomic<bool> stopping{false};

// Above the fds the browser expects, so that moving a pipe end onto 3 or 4 never lands on itself
// (dup2 onto the same fd keeps close-on-exec and the browser would exit at once).
int moveHigh(int fd) {
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

}  // namespace

ChromiumBrowser& ChromiumBrowser::shared() {
    static ChromiumBrowser browser;
    return browser;
}

bool ChromiumBrowser::isInstalled() { return ::access(kExecutablePath, X_OK) == 0; }

ChromiumBrowser::~ChromiumBrowser() {
    stopping = true;
    stop();
}

bool ChromiumBrowser::start() {
    if (isRunning()) return true;
    if (!isInstalled()) return false;
    if (reader_.joinable()) reader_.join();

    // The profile goes where the system keeps temporary files (TMPDIR), /tmp when that is unusable.
    std::error_code noTemp;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemp);
    if (noTemp) temporary = "/tmp";
    std::string dirTemplate = (temporary / "web-engine-XXXXXX").string();
    if (!::mkdtemp(dirTemplate.data())) return false;
    profileDir_ = dirTemplate;

    int commandPipe[2];
    int answerPipe[2];
    if (::pipe2(commandPipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(answerPipe, O_CLOEXEC) != 0) {
        ::close(commandPipe[0]);
        ::close(commandPipe[1]);
        return false;
    }
    for (int* fd : {&commandPipe[0], &commandPipe[1], &answerPipe[0], &answerPipe[1]}) *fd = moveHigh(*fd);

    // Writing to a browser that just died must fail, not end this process.
    ::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commandPipe[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answerPipe[1], 4);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::string profileArg = "--user-data-dir=" + profileDir_.string();
    std::vector<std::string> args = {kExecutablePath,
                                     "--headless",
                                     "--no-sandbox",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--disable-dev-shm-usage",
                                     "--disable-features=BackForwardCache",
                                     "--hide-scrollbars",
                                     "--remote-debugging-pipe",
                                     profileArg,
                                     "about:blank"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, kExecutablePath, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(commandPipe[0]);
    ::close(answerPipe[1]);
    if (rc != 0) {
        ::close(commandPipe[1]);
        ::close(answerPipe[0]);
        std::error_code ec;
        std::filesystem::remove_all(profileDir_, ec);
        return false;
    }
    pid_ = pid;
    commandFd_ = commandPipe[1];
    ++*generation_;
    reader_ = std::thread([this, fd = answerPipe[0]] { readLoop(fd); });
    return true;
}

void ChromiumBrowser::readLoop(int fd) {
    std::weak_ptr<int> generation = generation_;
    int expected = *generation_;
    auto post = [generation, expected](base::Task task) {
        if (stopping) return;
        base::dispatchMain([generation, expected, task = std::move(task)] {
            auto current = generation.lock();
            if (current && *current == expected) task();
        });
    };

    std::string buffer;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = buffer.find('\0')) != std::string::npos) {
            std::string message = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            post([message = std::move(message)] { shared().dispatch(message); });
        }
    }
    ::close(fd);
    post([] { shared().browserDidExit(); });
}

void ChromiumBrowser::dispatch(const std::string& text) {
    Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return;

    if (message.contains("id")) {
        auto it = replies_.find(intOf(member(message, "id")));
        if (it == replies_.end()) return;
        Reply reply = std::move(it->second);
        replies_.erase(it);
        if (!reply) return;
        if (message.contains("error")) {
            reply(Json::object(), textOf(member(member(message, "error"), "message"), "DevTools error"));
        } else {
            reply(member(message, "result"), std::nullopt);
        }
        return;
    }

    std::string method = textOf(member(message, "method"));
    std::string session = textOf(member(message, "sessionId"));
    auto it = handlers_.find(session);
    if (method.empty() || it == handlers_.end()) return;
    // The handler may remove itself.
    EventHandler handler = it->second;
    handler(method, member(message, "params"));
}

void ChromiumBrowser::send(const std::string& method, const Json& params, const std::string& sessionId,
                           Reply reply) {
    int id = nextId_++;
    Json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\0');

    if (!isRunning() || !base::writeAll(commandFd_, text)) {
        if (reply)
            base::dispatchMain([reply] { reply(Json::object(), std::string("The browser is not running")); });
        return;
    }
    replies_[id] = std::move(reply);
}

void ChromiumBrowser::setEventHandler(const std::string& sessionId, EventHandler handler) {
    handlers_[sessionId] = std::move(handler);
}

void ChromiumBrowser::removeEventHandler(const std::string& sessionId) { handlers_.erase(sessionId); }

void ChromiumBrowser::browserDidExit() {
    stop();
    auto replies = std::move(replies_);
    replies_.clear();
    for (auto& [id, reply] : replies) {
        if (reply) reply(Json::object(), std::string("The browser exited"));
    }
    // Sessions of the old browser are gone; their engines start new ones.
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& [session, handler] : handlers) {
        if (handler) handler("Inspector.detached", Json::object());
    }
}

void ChromiumBrowser::stop() {
    if (commandFd_ >= 0) {
        // A closed command pipe makes the browser shut down by itself, children and profile included.
        ::close(commandFd_);
        commandFd_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        bool exited = false;
        for (int i = 0; i < 150 && !exited; ++i) {
            exited = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
    if (!profileDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(profileDir_, ec);
        profileDir_.clear();
    }
}

}  // namespace web
