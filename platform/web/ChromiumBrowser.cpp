#include "platform/web/ChromiumBrowser.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/MessageReader.h"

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

// The browser writes its settings and caches under the home and XDG folders of its environment,
// whatever its profile folder: they are all the browser's own folder.
std::vector<std::string> browserEnvironment(const std::filesystem::path& folder) {
    static const char* const kFolders[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                           "XDG_DATA_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* name) {
            return text.starts_with(std::string(name) + "=");
        });
        if (!replaced) environment.emplace_back(text);
    }
    for (const char* name : kFolders) environment.push_back(std::string(name) + "=" + folder.string());
    return environment;
}

// The id of an answer, from the head of its text: the browser writes it first.
std::optional<int> answerIdOf(std::string_view head) {
    constexpr std::string_view kStart = "{\"id\":";
    if (!head.starts_with(kStart)) return std::nullopt;
    head.remove_prefix(kStart.size());
    int id = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), id);
    if (error != std::errc() || end == head.data() || end == head.data() + head.size() || *end != ',')
        return std::nullopt;
    return id;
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
    // The browser's messages and what is read of them are large passing blocks (a frame's data:
    // address, a page's picture): at a fixed threshold each is given back to the system when freed,
    // where glibc's own, raised by the first such free, would keep them in the heap after the page.
    ::mallopt(M_MMAP_THRESHOLD, kPassingBlockBytes);

    // Everything the browser writes goes into a folder of the app's own caches, removed when it ends.
    folder_ = BrowserFolder::make(base::cachesDirectory());
    if (!folder_) return false;

    int commandPipe[2];
    int answerPipe[2];
    if (::pipe2(commandPipe, O_CLOEXEC) != 0) {
        folder_.reset();
        return false;
    }
    if (::pipe2(answerPipe, O_CLOEXEC) != 0) {
        ::close(commandPipe[0]);
        ::close(commandPipe[1]);
        folder_.reset();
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

    std::string profileArg = "--user-data-dir=" + folder_->path().string();
    std::vector<std::string> args = {
        kExecutablePath, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-dev-shm-usage", "--disable-features=BackForwardCache",
        // What pages may keep: every origin's storage (Cache Storage,
        // IndexedDB...) is a share of this pool, about 5 MiB, past which
        // a write gets the quota error; and the HTTP cache's own bound.
        "--enable-features=StorageQuotaSettings:PoolSizeBytes/" + std::to_string(kStoragePoolBytes),
        "--disk-cache-size=" + std::to_string(kDiskCacheBytes), "--hide-scrollbars",
        // Frames of other sites run in their page's process, as in the phone's web view: isolated per
        // site, each framed site would take a process of its own, which no limit bounds.
        "--renderer-process-limit=" + std::to_string(kRendererProcessLimit),
        "--disable-site-isolation-trials", "--remote-debugging-pipe", profileArg, "about:blank"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = browserEnvironment(folder_->path());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, kExecutablePath, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(commandPipe[0]);
    ::close(answerPipe[1]);
    if (rc != 0) {
        ::close(commandPipe[1]);
        ::close(answerPipe[0]);
        folder_.reset();
        return false;
    }
    pid_ = pid;
    commandFd_ = commandPipe[1];
    ++*generation_;
    // The generation is read here, not by the reader: a quit may move it on before that thread runs.
    reader_ = std::thread([this, fd = answerPipe[0], expected = *generation_] { readLoop(fd, expected); });
    // Sent before any page exists: no page ever saves a file, and every page the browser opens is
    // reported.
    send("Browser.setDownloadBehavior", {{"behavior", "deny"}});
    send("Target.setDiscoverTargets", {{"discover", true}});
    return true;
}

void ChromiumBrowser::readLoop(int fd, int expected) {
    std::weak_ptr<int> generation = generation_;
    auto post = [generation, expected](base::Task task) {
        if (stopping) return;
        base::dispatchMain([generation, expected, task = std::move(task)] {
            auto current = generation.lock();
            if (current && *current == expected) task();
        });
    };

    MessageReader reader;
    const auto message = [&](std::string text) {
        post([text = std::move(text)] { shared().dispatch(text); });
    };
    const auto dropped = [&](std::string_view head) {
        // An answer past the bound still ends its command, with an error; an event is lost.
        if (const std::optional<int> id = answerIdOf(head)) {
            Json answer = {{"id", *id}, {"error", {{"message", "The browser's answer was too large"}}}};
            post([text = answer.dump()] { shared().dispatch(text); });
        }
    };
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reader.feed(std::string_view(chunk, static_cast<size_t>(n)), message, dropped);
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
    if (session.empty() && method == "Target.targetCreated") {
        // A page opened by another (a link's new window, window.open) is nobody's: its opener's
        // engine decides where the address goes.
        const Json& info = member(member(message, "params"), "targetInfo");
        if (textOf(member(info, "type")) == "page" && !textOf(member(info, "openerId")).empty()) {
            send("Target.closeTarget", {{"targetId", textOf(member(info, "targetId"))}});
        }
    }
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

void ChromiumBrowser::quit() {
    // What the old browser still has on its way to the main loop is dropped.
    ++*generation_;
    browserDidExit();
}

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
    folder_.reset();
}

}  // namespace web
