#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/web/BrowserFolder.h"

namespace web {

// The one headless Chromium of this process, driven over the DevTools pipe: commands go out on the
// browser's fd 3, answers and events come back on its fd 4, each a JSON text ended by a NUL byte.
// A reader thread hands every message to the main loop; everything else runs on the main thread.
// A message past MessageReader's bound is dropped as it is read, and its command gets an error.
class ChromiumBrowser {
  public:
    using Json = nlohmann::json;
    // The command's result, or the browser's error message.
    using Reply = std::function<void(const Json& result, const std::optional<std::string>& error)>;
    using EventHandler = std::function<void(const std::string& method, const Json& params)>;

    static constexpr const char* kExecutablePath = "/usr/lib/chromium/chromium";
    // The storage pool every origin's quota is a share of, and the HTTP cache's size.
    static constexpr long kStoragePoolBytes = 8L << 20;
    static constexpr long kDiskCacheBytes = 8L << 20;
    // The renderer processes the browser may run, whatever the pages frame or how many views there are:
    // one for its own first blank tab, and two for pages, so the page on show need not share with one
    // kept below it; further pages share. Only one view shows at a time.
    static constexpr int kRendererProcessLimit = 3;
    // Blocks from this size up are the system's own, given back when freed.
    static constexpr int kPassingBlockBytes = 128 << 10;

    static ChromiumBrowser& shared();
    static bool isInstalled();

    // Launches the browser unless it runs; false when it cannot be started.
    bool start();
    bool isRunning() const { return pid_ > 0; }
    // Ends the browser as if it had exited; the next piece of work starts a new one.
    void quit();
    // The folder that holds all the running browser writes: its profile, caches, and the home and XDG
    // folders of its environment. Empty while no browser runs.
    std::filesystem::path folder() const { return folder_ ? folder_->path() : std::filesystem::path(); }

    // An empty session id addresses the browser itself. Without a running browser the reply gets an
    // error, later, on the main loop.
    void send(const std::string& method, const Json& params, const std::string& sessionId = {},
              Reply reply = nullptr);
    void setEventHandler(const std::string& sessionId, EventHandler handler);
    void removeEventHandler(const std::string& sessionId);
    // One message as read from the pipe: an answer goes to its command's reply, an event to the
    // handler of its session. Any text is read; what is not a message is dropped.
    void dispatch(const std::string& text);

    ~ChromiumBrowser();

  private:
    ChromiumBrowser() = default;
    // Reads the answers of the browser of that generation.
    void readLoop(int fd, int expected);
    void browserDidExit();
    void stop();

    pid_t pid_ = -1;
    int commandFd_ = -1;
    std::thread reader_;
    std::unique_ptr<BrowserFolder> folder_;
    int nextId_ = 1;
    std::map<int, Reply> replies_;
    std::map<std::string, EventHandler> handlers_;
    // Messages of an earlier browser that arrive after a restart are dropped.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace web
