// A page's console output beside the main loop: a page that logs 16 MiB a second, then one that logs
// three messages of 64 Mi characters and goes, followed by a new web view. Prints how late the main loop
// ran its tasks, the resident size, and how long the new view took to load. A driver, not a test.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/ChromiumEngine.h"
#include "platform/web/WebView.h"
#include "tools/loopback_http/LoopbackListen.h"

namespace {

struct Finished : web::WebViewNavigationDelegate {
    int finished = 0;
    void didFinishNavigation(web::WebView&) override { ++finished; }
};

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A task due every 10 ms, from now until `until` holds, that notes how late it ran. While the loop has
// more due work than it can do it never gets back to a caller, so the figures are printed from the task.
struct LatenessProbe {
    double worst = 0;
    double due = 0;
    std::function<bool()> until;
    std::function<void(double worst)> done;
    std::function<void()> tick;

    void start() {
        due = seconds() + 0.01;
        tick = [this] {
            worst = std::max(worst, seconds() - due);
            if (until()) return done(worst);
            due = seconds() + 0.01;
            base::RunLoop::main().postAfter(0.01, tick);
        };
        base::RunLoop::main().postAfter(0.01, tick);
    }
};

bool load(const std::shared_ptr<web::WebView>& view, Finished& delegate, const std::string& url,
          double limit) {
    const int before = delegate.finished;
    view->loadRequest(url);
    return base::RunLoop::main().runUntil([&] { return delegate.finished > before; }, limit);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!web::ChromiumBrowser::isInstalled()) {
        std::puts("no browser");
        return 1;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tovika-web-console-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("TOVIKA_HOME", home.c_str(), 1);
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    base::RunLoop::main().bindToCurrentThread();

    httplib::Server server;
    server.Get("/steady", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<script>const s = 'x'.repeat(1 << 20);"
            "setInterval(() => { for (let i = 0; i < 4; i++) console.log(s); }, 250);</script>",
            "text/html");
    });
    server.Get("/burst", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<script>const s = 'x'.repeat(64 << 20);"
            "for (let i = 0; i < 3; i++) console.log(s);</script>",
            "text/html");
    });
    server.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<title>plain</title>", "text/html");
    });
    const int port = loopback::listen(server);
    std::thread serverThread([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    web::setEngineFactory([] { return std::make_unique<web::ChromiumEngine>(); });
    auto delegate = std::make_shared<Finished>();
    auto view = web::WebView::make({{0, 0}, {375, 667}});
    view->setNavigationDelegate(delegate);
    view->layoutIfNeeded();
    load(view, *delegate, base + "/plain", 30);
    bool finished = false;
    LatenessProbe probe;
    const std::string phase = argc > 1 ? argv[1] : "steady";
    if (phase == "steady") {
        const double end = seconds() + 10;
        probe.until = [&] { return seconds() >= end; };
        probe.done = [&](double worst) {
            std::printf("16 MiB logged a second for 10 s: lateness %.3f s, resident %ld KiB, peak %ld KiB\n",
                        worst, statusKiB("VmRSS:"), statusKiB("VmHWM:"));
            finished = true;
            // The page goes on logging: what is on its way is dropped with the browser.
            web::ChromiumBrowser::shared().quit();
        };
        probe.start();
        view->loadRequest(base + "/steady");
        base::RunLoop::main().runUntil([&] { return finished; }, 600);
    } else {
        // The page logs, then goes; a new view loads a page.
        std::shared_ptr<web::WebView> next;
        const double start = seconds();
        probe.until = [&] { return delegate->finished >= 4 || seconds() > start + 300; };
        probe.done = [&](double worst) {
            std::printf(
                "three 64 Mi-character messages, then a new view: %s after %.2f s, lateness %.3f s, "
                "resident %ld KiB, peak %ld KiB\n",
                delegate->finished >= 4 ? "loaded" : "NOT loaded", seconds() - start, worst,
                statusKiB("VmRSS:"), statusKiB("VmHWM:"));
            finished = true;
        };
        probe.start();
        // Loads finished: the plain page (1), the logging one (2), the plain one again (3), the new view (4).
        view->loadRequest(base + "/burst");
        base::RunLoop::main().runUntil([&] { return delegate->finished >= 2 || seconds() > start + 300; },
                                       300);
        view->loadRequest(base + "/plain");
        base::RunLoop::main().runUntil([&] { return delegate->finished >= 3 || seconds() > start + 300; },
                                       300);
        view.reset();
        next = web::WebView::make({{0, 0}, {375, 667}});
        next->setNavigationDelegate(delegate);
        next->layoutIfNeeded();
        next->loadRequest(base + "/plain");
        base::RunLoop::main().runUntil([&] { return finished; }, 300);
    }
    view.reset();

    web::ChromiumBrowser::shared().quit();
    server.stop();
    serverThread.join();
    std::filesystem::remove_all(home);
    return 0;
}
