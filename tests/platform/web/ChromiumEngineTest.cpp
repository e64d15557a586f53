#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/Testing.h"
#include "platform/net/URLError.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/ChromiumEngine.h"
#include "platform/web/MessageReader.h"
#include "platform/web/WebView.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/TestEnvironment.h"
#include "tools/loopback_http/GuardedServer.h"
#include "tools/loopback_http/LoopbackListen.h"

namespace {

// A real browser is slow only at its first start; every wait stays bounded.
constexpr double kWait = 15;

// A server that takes routes while it serves, as the tests add their pages: httplib's own routes may be
// added only before it listens, since its workers read them unlocked, and the browser asks for pages
// (an icon, a frame) while the next route goes in.
class RoutedServer : public httplib::Server {
  public:
    RoutedServer() {
        httplib::Server::Get(".*", [this](const auto& req, auto& res) { dispatch("GET", req, res); });
        httplib::Server::Post(".*", [this](const auto& req, auto& res) { dispatch("POST", req, res); });
    }
    void Get(const std::string& pattern, Handler handler) { add("GET", pattern, std::move(handler)); }
    void Post(const std::string& pattern, Handler handler) { add("POST", pattern, std::move(handler)); }

  private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    void add(std::string method, const std::string& pattern, Handler handler) {
        std::lock_guard lock(mutex_);
        routes_.push_back({std::move(method), std::regex(pattern), std::move(handler)});
    }
    // The first route that matches, as httplib's own; called outside the lock, as handlers may wait.
    void dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            for (const auto& route : routes_) {
                if (route.method == method && std::regex_match(req.path, route.pattern)) {
                    handler = route.handler;
                    break;
                }
            }
        }
        if (handler) {
            handler(req, res);
        } else {
            res.status = 404;
        }
    }

    std::mutex mutex_;
    std::vector<Route> routes_;
};

// A socket on 127.0.0.1 that listens and never answers; or, closed, a port that refuses.
struct SilentPort {
    int fd = -1;
    int port = 0;

    explicit SilentPort(bool listening) {
        fd = testsupport::boundLoopbackSocket(port);
        if (listening) {
            ::listen(fd, 8);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~SilentPort() {
        if (fd >= 0) ::close(fd);
        for (int connection : connections) ::close(connection);
    }
    // The browser's request has come (a connection alone may be one the browser opened ahead of it),
    // taken but never read nor answered.
    bool reached() {
        for (pollfd listening{fd, POLLIN, 0}; fd >= 0 && ::poll(&listening, 1, 0) > 0;) {
            const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) break;
            connections.push_back(connection);
        }
        return std::any_of(connections.begin(), connections.end(), [](int connection) {
            pollfd request{connection, POLLIN, 0};
            return ::poll(&request, 1, 0) > 0;
        });
    }
    std::vector<int> connections;
};

// An environment variable set for a scope.
struct ScopedVariable {
    std::string name;
    std::optional<std::string> saved;
    ScopedVariable(std::string variable, const std::string& value) : name(std::move(variable)) {
        if (const char* old = std::getenv(name.c_str())) saved = old;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedVariable() { saved ? ::setenv(name.c_str(), saved->c_str(), 1) : ::unsetenv(name.c_str()); }
};

// Pages opened by another, as the browser reports them, and which of them are closed again.
struct OpenedWindows {
    std::set<std::string> opened, closed;
    OpenedWindows() {
        web::ChromiumBrowser::shared().setEventHandler(
            {}, [this](const std::string& method, const nlohmann::json& params) {
                const auto& info = params.value("targetInfo", nlohmann::json::object());
                if (method == "Target.targetCreated" && !info.value("openerId", std::string()).empty())
                    opened.insert(info.value("targetId", std::string()));
                if (method == "Target.targetDestroyed")
                    closed.insert(params.value("targetId", std::string()));
            });
    }
    ~OpenedWindows() { web::ChromiumBrowser::shared().removeEventHandler({}); }
    OpenedWindows(const OpenedWindows&) = delete;
    OpenedWindows& operator=(const OpenedWindows&) = delete;
    bool allClosed(size_t count) const {
        return opened.size() == count &&
               std::includes(closed.begin(), closed.end(), opened.begin(), opened.end());
    }
    friend std::ostream& operator<<(std::ostream& out, const OpenedWindows& w) {
        return out << w.opened.size() << " opened, " << w.closed.size() << " closed";
    }
};

struct Recorder : web::WebViewNavigationDelegate {
    int finished = 0;
    std::vector<base::Error> errors;
    std::vector<web::NavigationAction> actions;
    web::NavigationPolicy linkPolicy = web::NavigationPolicy::Allow;
    // When set, decides every navigation instead.
    std::function<web::NavigationPolicy(const web::NavigationAction&)> policy;

    void decidePolicyForNavigationAction(web::WebView&, const web::NavigationAction& action,
                                         std::function<void(web::NavigationPolicy)> decide) override {
        actions.push_back(action);
        if (policy) return decide(policy(action));
        decide(action.type == web::NavigationType::LinkActivated ? linkPolicy : web::NavigationPolicy::Allow);
    }
    bool asked(const std::string& prefix) const {
        return std::any_of(actions.begin(), actions.end(),
                           [&](const web::NavigationAction& a) { return a.url.rfind(prefix, 0) == 0; });
    }
    void didFinishNavigation(web::WebView&) override { ++finished; }
    void didFailNavigation(web::WebView&, const base::Error& error) override { errors.push_back(error); }
};

class ChromiumEngineTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        if (!web::ChromiumBrowser::isInstalled())
            GTEST_SKIP() << "no Chromium at " << web::ChromiumBrowser::kExecutablePath;
        TestEnvironment::SetUp();
        server.Get("/first", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>第一页</title></head><body>"
                "<input id=\"aid\" value=\"42\"><a id=\"next\" href=\"/second\">next</a></body></html>",
                "text/html; charset=utf-8");
        });
        server.Get("/second", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>第二页</title></head><body>two</body></html>",
                            "text/html; charset=utf-8");
        });
        // Red for 1200 points, blue for 1200 more, then a link.
        server.Get("/tall", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>长页</title><meta name=\"viewport\" content=\"width=device-width\">"
                "<style>body{margin:0} div{height:1200px}</style></head><body>"
                "<div style=\"background:#ff0000\"></div><div style=\"background:#0000ff\"></div>"
                "<a id=\"next\" href=\"/second\" "
                "style=\"display:block;height:80px;font-size:40px\">下一页</a>"
                "</body></html>",
                "text/html; charset=utf-8");
        });
        // Every click the page gets, where it got it.
        server.Get("/clicks", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><meta name=\"viewport\" content=\"width=device-width\"><style>body{margin:0}"
                "</style></head><body style=\"height:2000px\"><script>window.clicks = [];"
                "addEventListener('click', e => clicks.push([e.clientX, e.clientY]));</script></body></html>",
                "text/html; charset=utf-8");
        });
        // Served to a page: a file to save, a link that saves one, and what each was asked.
        server.Get("/attachment", [this](const httplib::Request&, httplib::Response& res) {
            ++served["/attachment"];
            res.set_header("Content-Disposition", "attachment; filename=\"reader.desktop\"");
            res.set_content("[Desktop Entry]\nExec=true\n", "application/octet-stream");
        });
        server.Get("/script.sh", [this](const httplib::Request&, httplib::Response& res) {
            ++served["/script.sh"];
            res.set_content("#!/bin/sh\n", "text/plain");
        });
        // A page that is one link, from edge to edge, with the given attributes.
        server.Get("/link", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                "<html><head><meta name=\"viewport\" content=\"width=device-width\"><style>"
                "body{margin:0} a{display:block;height:100vh}</style></head><body><a id=\"link\" " +
                    req.get_param_value("a") + ">link</a></body></html>",
                "text/html; charset=utf-8");
        });
        // A page whose script, when it runs, adds an image the page's load waits for.
        server.Get("/scripted", [this](const httplib::Request&, httplib::Response& res) {
            ++served["/scripted"];
            res.set_content("<html><body><script>document.write('<img src=\"/ran\">')</script></body></html>",
                            "text/html");
        });
        server.Get("/ran", [this](const httplib::Request& req, httplib::Response& res) {
            ++served["/ran"];
            std::lock_guard lock(ranMutex);
            ranIn += req.get_header_value("Referer") + " ";
            res.status = 204;
        });
        server.Get("/base/", [this](const httplib::Request&, httplib::Response& res) {
            ++baseRequests;
            res.set_content("<html><head><title>server</title></head></html>", "text/html");
        });
        for (const char* path : {"/attachment", "/script.sh", "/scripted", "/ran"}) served[path] = 0;
        port = loopback::listen(server);
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // Stopped before it runs, the server would go on to wait for connections for ever: a test may end
        // at once (skipped).
        while (!server.is_running()) std::this_thread::yield();

        web::setEngineFactory([] { return std::make_unique<web::ChromiumEngine>(); });
        webView = web::WebView::make({{0, 0}, {320, 480}});
        recorder = std::make_shared<Recorder>();
        webView->setNavigationDelegate(recorder);
        webView->layoutIfNeeded();
    }

    void TearDown() override {
        if (!serverThread.joinable()) return;
        webView.reset();
        server.stop();
        serverThread.join();
        TestEnvironment::TearDown();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // The same server as another site: its pages are framed in processes of their own.
    std::string otherSite(const std::string& path) const {
        return "http://localhost:" + std::to_string(port) + path;
    }

    // Taps the middle of the view, where a /link page has its link.
    void tapMiddle(const std::shared_ptr<ui::Window>& window) {
        ui::Driver driver(window);
        driver.tapAt({160, 240});
    }

    // Every page target of the browser, asked until `done` holds for them.
    bool pagesBecome(const std::function<bool(int)>& done) {
        std::optional<int> pages;
        bool asking = false;
        auto alive = std::make_shared<bool>(true);
        const bool reached = runUntil(
            [&] {
                if (pages && done(*pages)) return true;
                if (asking) return false;
                asking = true;
                web::ChromiumBrowser::shared().send(
                    "Target.getTargets", nlohmann::json::object(), {},
                    [&, weak = std::weak_ptr<bool>(alive)](const nlohmann::json& result,
                                                           const std::optional<std::string>&) {
                        if (weak.expired()) return;
                        int count = 0;
                        for (const auto& info : result.value("targetInfos", nlohmann::json::array())) {
                            if (info.value("type", std::string()) == "page") ++count;
                        }
                        pages = count;
                        asking = false;
                    });
                return false;
            },
            kWait);
        return reached;
    }

    bool loadAndWait(const std::function<void()>& load) {
        int before = recorder->finished;
        size_t failures = recorder->errors.size();
        load();
        return runUntil([&] { return recorder->finished > before || recorder->errors.size() > failures; },
                        kWait) &&
               recorder->finished > before;
    }

    // Drags the 480-point-tall view's page up, a few times at most, until it stops at its end.
    void dragToEnd(ui::Driver& driver) {
        const double end = webView->scrollView().contentSize().height - 480;
        for (int i = 0; i < 12 && webView->scrollView().contentOffset().y < end; ++i) {
            driver.drag({160, 440}, {160, 40}, 10, 0.016);
            runFor(1);
        }
    }

    std::pair<std::optional<base::Value>, std::optional<base::Error>> evaluate(const std::string& script) {
        std::pair<std::optional<base::Value>, std::optional<base::Error>> answer;
        bool answered = false;
        webView->evaluateJavaScript(script,
                                    [&](std::optional<base::Value> value, std::optional<base::Error> error) {
                                        answer = {std::move(value), std::move(error)};
                                        answered = true;
                                    });
        EXPECT_TRUE(runUntil([&] { return answered; }, kWait)) << script;
        return answer;
    }

    RoutedServer server;
    std::thread serverThread;
    int port = 0;
    std::atomic<int> baseRequests{0};
    std::map<std::string, std::atomic<int>> served;
    // The pages whose scripts ran.
    std::mutex ranMutex;
    std::string ranIn;
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ChromiumEngineTest, LoadsAPageAnswersScriptsAndWalksBack) {
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    EXPECT_EQ(webView->title(), "第一页");
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_FALSE(webView->canGoBack());

    EXPECT_EQ(*evaluate("document.title").first->text(), "第一页");
    EXPECT_EQ(*evaluate("document.getElementById('aid').value").first->text(), "42");
    EXPECT_EQ(evaluate("6 * 7").first->intValue(), 42);
    auto [value, error] = evaluate("document.getElementById('missing').value");
    EXPECT_FALSE(value);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, web::kWebErrorScriptException);

    // A link the page follows asks the delegate first.
    ASSERT_TRUE(loadAndWait([&] { webView->evaluateJavaScript("document.getElementById('next').click()"); }));
    EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
    EXPECT_EQ(webView->title(), "第二页");
    EXPECT_TRUE(webView->canGoBack());

    ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_EQ(webView->title(), "第一页");
    EXPECT_FALSE(webView->canGoBack());

    EXPECT_TRUE(runUntil([&] { return !webView->pagePicture().isNull(); }, kWait));
    EXPECT_EQ(webView->pagePicture().size(), (gfx::Size{320, 480}));
}

TEST_F(ChromiumEngineTest, ATallPageScrollsToItsEndByDragsAndATappedLinkAsksTheDelegate) {
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    ui::Driver driver(window);
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/tall")); }));
    ASSERT_TRUE(runUntil([&] { return webView->scrollView().contentSize().height >= 2480; }, kWait));
    const double end = webView->scrollView().contentSize().height - 480;
    ASSERT_TRUE(runUntil([&] { return !webView->pagePicture().isNull(); }, kWait));
    EXPECT_GT(webView->pagePicture().pixelAt(20, 20).r, 0.9) << "red at the top";

    // Fingers drag the page up until it stops at its end; the page scrolls and the view redraws.
    dragToEnd(driver);
    EXPECT_EQ(webView->scrollView().contentOffset().y, end);
    EXPECT_TRUE(runUntil(
        [&] {
            auto [value, error] = evaluate("window.scrollY");
            return value && value->numberValue() && *value->numberValue() == end;
        },
        kWait));
    EXPECT_TRUE(runUntil([&] { return webView->pagePicture().pixelAt(20, 20).b > 0.9; }, kWait))
        << "the picture shows the end of the page";

    // The link is on screen now; a tap on it asks the delegate, then the next page loads.
    const auto top = evaluate("document.getElementById('next').getBoundingClientRect().top").first;
    ASSERT_TRUE(top && top->numberValue());
    const size_t asked = recorder->actions.size();
    ASSERT_TRUE(loadAndWait([&] { driver.tapAt({60, *top->numberValue() + 40}); }));
    ASSERT_GT(recorder->actions.size(), asked);
    EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
    EXPECT_EQ(recorder->actions.back().url, url("/second"));
    EXPECT_EQ(webView->title(), "第二页");
    EXPECT_EQ(webView->scrollView().contentOffset().y, 0);
}

TEST_F(ChromiumEngineTest, ACancelledLinkLeavesThePage) {
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    recorder->linkPolicy = web::NavigationPolicy::Cancel;
    size_t asked = recorder->actions.size();
    webView->evaluateJavaScript("document.getElementById('next').click()");
    ASSERT_TRUE(runUntil([&] { return recorder->actions.size() > asked; }, kWait));
    // The page is still answering scripts, and is still the first one.
    EXPECT_EQ(*evaluate("document.title").first->text(), "第一页");
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_TRUE(recorder->errors.empty());
}

TEST_F(ChromiumEngineTest, HTMLTextLoadsWithAndWithoutABase) {
    ASSERT_TRUE(loadAndWait([&] { webView->loadHTMLString("<title>邀请</title><p>hi</p>"); }));
    EXPECT_EQ(webView->title(), "邀请");
    EXPECT_EQ(webView->URL(), "about:blank");

    ASSERT_TRUE(loadAndWait([&] { webView->loadHTMLString("<title>本地</title>", url("/base/")); }));
    EXPECT_EQ(webView->title(), "本地");
    EXPECT_EQ(webView->URL(), url("/base/"));
    EXPECT_EQ(*evaluate("location.origin").first->text(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(baseRequests, 0);
}

TEST_F(ChromiumEngineTest, ARefusedPortFails) {
    SilentPort closed(false);
    std::string address = "http://127.0.0.1:" + std::to_string(closed.port) + "/";
    EXPECT_FALSE(loadAndWait([&] { webView->loadRequest(address); }));
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].domain, net::kURLErrorDomain);
    EXPECT_EQ(recorder->errors[0].code, net::kURLErrorCannotConnectToHost);
    // The browser's own error page is neither a finish nor a title: the next page's are the first.
    std::vector<std::string> titles;
    webView->onTitleChange = [&](const std::string& title) { titles.push_back(title); };
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"第二页"}));
}

// A failed load leaves no step in the history, as in the scripted engine: after a retry, one back
// press goes to the page before the failure, or leaves the view.
TEST_F(ChromiumEngineTest, AFailedLoadLeavesNoStepInTheHistory) {
    SilentPort closed(false);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port) + "/";
    EXPECT_FALSE(loadAndWait([&] { webView->loadRequest(refused); }));
    EXPECT_FALSE(webView->canGoBack()) << "the browser's error page is no page to go back from";
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    EXPECT_FALSE(webView->canGoBack()) << "the first page shown";

    // A link the page follows that fails leaves the page it left as the one to go back from.
    EXPECT_FALSE(loadAndWait([&] { webView->evaluateJavaScript("location.href = '" + refused + "'"); }));
    EXPECT_FALSE(webView->canGoBack());
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    ASSERT_TRUE(webView->canGoBack()) << "the page shown before the failed link";
    ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_FALSE(webView->canGoBack());

    // A reload over the failure brings back the page shown before it, in its own place.
    EXPECT_FALSE(loadAndWait([&] { webView->loadRequest(refused); }));
    ASSERT_TRUE(loadAndWait([&] { webView->reload(); }));
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_EQ(webView->title(), "第一页");
    EXPECT_FALSE(webView->canGoBack());

    EXPECT_FALSE(loadAndWait([&] { webView->loadRequest(refused); }));
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    ASSERT_TRUE(webView->canGoBack());
    ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
    EXPECT_EQ(webView->URL(), url("/first"));
    EXPECT_FALSE(webView->canGoBack());
}

// Addresses of a file outside the package, however they are written. The engine is asked directly,
// past any screen's check: only its own reading of the address the browser resolved keeps them out.
TEST_F(ChromiumEngineTest, FileAddressesLoadOnlyInsideThePackage) {
    const std::string package = base::Bundle::main().resourcePath().string();
    auto times = [](const std::string& part) {
        std::string out;
        for (int i = 0; i < 16; ++i) out += part;
        return out;
    };
    const struct {
        const char* name;
        std::string address;
    } cases[] = {
        {"plain dot segments", "file://" + package + "/" + times("../") + "etc/passwd"},
        {"percent-encoded dot segments", "file://" + package + "/" + times("%2e%2e/") + "etc/passwd"},
        {"mixed dot segments", "file://" + package + "/" + times(".%2E/") + "etc/passwd"},
        {"backslashes", "file://" + package + "/" + times("..\\") + "etc\\passwd"},
        {"the path behind a query", "file:///etc/passwd?/../.." + package + "/Info.plist"},
        {"the path behind a fragment", "file:///etc/passwd#/../.." + package + "/Info.plist"},
        {"a host of localhost", "file://localhost/etc/passwd"},
        {"a scheme in capitals", "FILE:///etc/passwd"},
        {"one slash", "file:/etc/passwd"},
        {"a tab inside the name", "file:///et\tc/passwd"},
        {"an encoded letter", "file:///etc/pass%77d"},
    };
    const std::string inside = "file://" + package + "/Info.plist";
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(inside); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t failures = recorder->errors.size();
        EXPECT_FALSE(loadAndWait([&] { webView->loadRequest(c.address); }));
        ASSERT_EQ(recorder->errors.size(), failures + 1);
        EXPECT_EQ(recorder->errors.back().code, net::kURLErrorNoPermissionsToReadFile);
        EXPECT_EQ(webView->URL(), inside);
    }
}

TEST_F(ChromiumEngineTest, FreedViewsCloseTheirPages) {
    std::optional<int> pages;
    bool asking = false;
    auto askPages = [&] {
        asking = true;
        web::ChromiumBrowser::shared().send(
            "Target.getTargets", nlohmann::json::object(), {},
            [&](const nlohmann::json& result, const std::optional<std::string>&) {
                int count = 0;
                for (const auto& info : result.value("targetInfos", nlohmann::json::array())) {
                    if (info.value("type", std::string()) == "page") ++count;
                }
                pages = count;
                asking = false;
            });
    };
    // Until the count is `expected`, asking again after each answer.
    auto pagesBecome = [&](int expected) {
        return runUntil(
            [&] {
                if (pages == expected) return true;
                if (!asking) askPages();
                return false;
            },
            kWait);
    };

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    pages.reset();
    askPages();
    ASSERT_TRUE(runUntil([&] { return pages.has_value(); }, kWait));
    const int before = *pages;

    // One freed after its load, one freed before its page was even made.
    auto loaded = web::WebView::make({{0, 0}, {320, 480}});
    loaded->setNavigationDelegate(recorder);
    ASSERT_TRUE(loadAndWait([&] { loaded->loadRequest(url("/second")); }));
    EXPECT_TRUE(pagesBecome(before + 1));
    auto early = web::WebView::make({{0, 0}, {320, 480}});
    early->loadRequest(url("/second"));
    runUntilIdle();
    early.reset();
    loaded.reset();
    EXPECT_TRUE(pagesBecome(before));
}

TEST_F(ChromiumEngineTest, ATapReachesAPageThatAnotherViewsPageCameInFrontOf) {
    // As when a page pushed over this one is closed again, or the browser's own first tab opens late.
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    ui::Driver driver(window);
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    auto other = web::WebView::make({{0, 0}, {320, 480}});
    other->layoutIfNeeded();
    other->loadRequest(url("/second"));
    ASSERT_TRUE(runUntil([&] { return other->title() == "第二页"; }, kWait));

    // The link where it is shown: the page has no viewport meta tag, so it is shown zoomed out.
    const auto x = evaluate(
                       "(r => (r.left + r.width / 2) * visualViewport.scale)"
                       "(document.getElementById('next').getBoundingClientRect())")
                       .first;
    const auto y = evaluate(
                       "(r => (r.top + r.height / 2) * visualViewport.scale)"
                       "(document.getElementById('next').getBoundingClientRect())")
                       .first;
    ASSERT_TRUE(x && x->numberValue() && y && y->numberValue());
    const size_t asked = recorder->actions.size();
    ASSERT_TRUE(loadAndWait([&] { driver.tapAt({*x->numberValue(), *y->numberValue()}); }));
    ASSERT_GT(recorder->actions.size(), asked);
    EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
    EXPECT_EQ(webView->title(), "第二页");
}

// The page's picture is taken again after every script; a tap among them lands where the finger was.
TEST_F(ChromiumEngineTest, TapsWhilePicturesAreTakenLandWhereTheFingerWas) {
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    ui::Driver driver(window);
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/clicks")); }));
    const gfx::Point points[] = {{40, 60}, {280, 60}, {160, 240}, {40, 420}, {280, 420}, {300, 470}};
    int tapped = 0;
    for (int round = 0; round < 4; ++round) {
        for (const gfx::Point& point : points) {
            SCOPED_TRACE(testing::Message() << "round " << round << " at " << point.x << "," << point.y);
            // A script's answer has the page redrawn.
            webView->evaluateJavaScript(std::string("document.body.style.background = '") +
                                        (tapped % 2 ? "#ffffff" : "#ffff00") + "'");
            driver.tapAt(point);
            ++tapped;
            std::optional<base::Value> clicks;
            ASSERT_TRUE(runUntil(
                [&] {
                    clicks =
                        evaluate("clicks.length === " + std::to_string(tapped) + " && clicks.at(-1)").first;
                    return clicks && clicks->array();
                },
                kWait));
            const auto& at = *clicks->array();
            EXPECT_EQ(at[0].numberValue(), point.x);
            EXPECT_EQ(at[1].numberValue(), point.y);
        }
    }
}

// A page without a viewport meta tag is laid out 980 pixels wide and shown zoomed out to fit, as on
// a phone; a page with one is shown at its own size. Either way the scroll range, the drags and the
// taps follow what the picture shows.
TEST_F(ChromiumEngineTest, ScrollsAndTapsFollowThePictureOfAZoomedOutPage) {
    const struct {
        const char* name;
        const char* head;
        double shownScale;
    } cases[] = {
        {"with a viewport meta tag", "<meta name=\"viewport\" content=\"width=device-width\">", 1},
        {"without a viewport meta tag", "", 320.0 / 980},
    };
    auto window = ui::Window::make({0, 0, 320, 480});
    ui::Driver driver(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each page in a view of its own: a view that has followed a link takes no fresh picture of
        // the next page it loads until it is touched.
        webView->removeFromSuperview();
        webView = web::WebView::make({{0, 0}, {320, 480}});
        webView->setNavigationDelegate(recorder);
        webView->layoutIfNeeded();
        window->addSubview(webView);
        // A green link near the end of a page 3000 pixels tall.
        const std::string page = std::string("<html><head>") + c.head +
                                 "<style>body{margin:0;height:3000px}</style></head><body>"
                                 "<a href=\"/second\" style=\"position:absolute;left:60%;width:20%;"
                                 "top:2800px;height:150px;background:#00ff00\">next</a></body></html>";
        ASSERT_TRUE(loadAndWait([&] { webView->loadHTMLString(page, url("/page")); }));
        const gfx::Size content{320, 3000 * c.shownScale};
        ASSERT_TRUE(runUntil(
            [&] {
                const gfx::Size size = webView->scrollView().contentSize();
                return std::abs(size.width - content.width) < 1 && std::abs(size.height - content.height) < 1;
            },
            kWait))
            << webView->scrollView().contentSize().width << "x" << webView->scrollView().contentSize().height;

        // Dragged to its end, the page is at its own end.
        dragToEnd(driver);
        EXPECT_EQ(webView->scrollView().contentOffset().y, webView->scrollView().contentSize().height - 480);
        EXPECT_TRUE(runUntil(
            [&] {
                auto atEnd =
                    evaluate("Math.abs(scrollY + innerHeight - document.documentElement.scrollHeight) < 1")
                        .first;
                return atEnd && atEnd->boolValue() && *atEnd->boolValue();
            },
            kWait));

        // The link as the picture shows it, once it shows the whole of it: the middle of its green.
        std::optional<gfx::Rect> green;
        ASSERT_TRUE(runUntil(
            [&] {
                const gfx::Image& picture = webView->pagePicture();
                int left = picture.pixelWidth(), top = picture.pixelHeight(), right = -1, bottom = -1;
                for (int y = 0; y < picture.pixelHeight(); ++y) {
                    for (int x = 0; x < picture.pixelWidth(); ++x) {
                        const gfx::Color pixel = picture.pixelAt(x, y);
                        if (pixel.g < 0.9 || pixel.r > 0.1 || pixel.b > 0.1) continue;
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
                }
                if (right < 0) return false;
                const double s = picture.scale();
                green = gfx::Rect{{left / s, top / s}, {(right + 1 - left) / s, (bottom + 1 - top) / s}};
                return std::abs(green->size.height - 150 * c.shownScale) < 1;
            },
            kWait));
        EXPECT_NEAR(green->size.width, 64, 1);

        const size_t asked = recorder->actions.size();
        ASSERT_TRUE(loadAndWait([&] {
            driver.tapAt({green->origin.x + green->size.width / 2, green->origin.y + green->size.height / 2});
        }));
        ASSERT_GT(recorder->actions.size(), asked);
        EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
        EXPECT_EQ(webView->title(), "第二页");
    }
}

TEST_F(ChromiumEngineTest, AServerThatNeverAnswersTimesOut) {
    SilentPort silent(true);
    webView->loadRequest("http://127.0.0.1:" + std::to_string(silent.port) + "/");
    // The browser's start and the request are not counted against the next load's wait.
    ASSERT_TRUE(runUntil([&] { return webView->isLoading() && silent.reached(); }, kWait));
    runFor(web::ChromiumEngine::kNavigationTimeout);
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].code, net::kURLErrorTimedOut);
    EXPECT_FALSE(webView->isLoading());
    // The engine goes on working after the stalled load.
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    EXPECT_EQ(webView->title(), "第二页");
}

// A page behind a password (401 with a Basic challenge) is taken as a view that asks for no credentials
// takes it: the 401's own body shows and its load ends; a picture behind one is missing, a frame behind
// one (of the page's site or another's) shows the 401's body, and a script's fetch of one gets the 401.
TEST_F(ChromiumEngineTest, APageBehindAPasswordShowsItsOwnAnswer) {
    server.Get(R"(/locked.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"staff\"");
        res.set_content("<html><head><title>需要登录</title></head><body>locked</body></html>",
                        "text/html; charset=utf-8");
    });
    server.Get("/behind", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><title>外面</title></head><body><img id=\"picture\" src=\"/locked.png\">"
            "<iframe id=\"own\" src=\"/locked-frame\"></iframe>"
            "<iframe src=\"" +
                otherSite("/locked-other") +
                "\"></iframe>"
                "<script>fetch('/locked-data').then(r => window.fetched = r.status,"
                " e => window.fetched = String(e))</script></body></html>",
            "text/html; charset=utf-8");
    });

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/locked")); }));
    EXPECT_EQ(webView->title(), "需要登录");
    EXPECT_EQ(*evaluate("document.body.innerText").first->text(), "locked");

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/behind")); }));
    EXPECT_EQ(webView->title(), "外面");
    const auto picture = evaluate(
                             "document.getElementById('picture').complete && "
                             "document.getElementById('picture').naturalWidth")
                             .first;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->intValue(), 0) << "the picture is missing";
    EXPECT_EQ(*evaluate("document.getElementById('own').contentDocument.body.innerText").first->text(),
              "locked");
    std::optional<base::Value> fetched;
    ASSERT_TRUE(runUntil(
        [&] {
            fetched = evaluate("window.fetched === undefined ? null : window.fetched").first;
            return fetched && !fetched->isNull();
        },
        kWait));
    EXPECT_EQ(fetched->intValue(), 401);
    EXPECT_TRUE(recorder->errors.empty());
}

// A server that answers with a file to save, or a page whose link saves one, writes nothing: not in the
// person's home, and not anywhere else but the browser's own folder, which goes when the browser ends.
TEST_F(ChromiumEngineTest, NothingIsSavedAndTheBrowserKeepsToItsOwnFolder) {
    const std::filesystem::path person = home() / "person";
    std::filesystem::create_directories(person);
    ScopedVariable homeOfThePerson("HOME", person.string());
    // The browser of earlier cases started with another home.
    web::ChromiumBrowser::shared().quit();
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    const std::filesystem::path folder = web::ChromiumBrowser::shared().folder();
    EXPECT_EQ(folder.parent_path(), base::cachesDirectory());
    webView->loadRequest(url("/attachment"));
    ASSERT_TRUE(runUntil([&] { return served.at("/attachment") > 0; }, kWait));
    ASSERT_TRUE(
        loadAndWait([&] { webView->loadRequest(url("/link?a=download%20href%3D%22%2Fscript.sh%22")); }));
    tapMiddle(window);
    ASSERT_TRUE(runUntil([&] { return served.at("/script.sh") > 0; }, kWait));
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));

    // Nor is anything saved in the browser's own folder, its home now.
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "Downloads" || name == "reader.desktop" || name == "script.sh" ||
            name.ends_with(".crdownload"))
            saved.push_back(entry.path().string());
    }
    EXPECT_TRUE(saved.empty()) << testing::PrintToString(saved);

    // Once the browser has ended, all it wrote is on disk.
    web::ChromiumBrowser::shared().quit();
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(person))
        written.push_back(entry.path().string());
    EXPECT_TRUE(written.empty()) << testing::PrintToString(written);
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// A browser quit as soon as it started, before its reader has begun, is over: its end reaches nobody,
// and the next one serves pages.
TEST_F(ChromiumEngineTest, ABrowserQuitAsItStartsLeavesTheNextOneServing) {
    auto& browser = web::ChromiumBrowser::shared();
    for (int i = 0; i < 3; ++i) {
        browser.quit();
        ASSERT_TRUE(browser.start());
    }
    browser.quit();
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    EXPECT_EQ(webView->title(), "第一页");
}

// What pages keep is bounded: a page that stores more than its share gets the quota error, and what
// it stores and what the browser caches of its loads stay within a few MiB each.
TEST_F(ChromiumEngineTest, WhatAPageStoresAndCachesIsBounded) {
    server.Get(R"(/big/\d+)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "max-age=100000");
        res.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
    });
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    webView->evaluateJavaScript(
        "window.stored = null; (async () => { const cache = await caches.open('a'); let n = 0;"
        "try { for (; n < 40; ++n) await cache.put('/entry' + n, new Response(new Uint8Array(1 << 20)));"
        "  stored = 'ok ' + n; } catch (e) { stored = e.name + ' ' + n; }"
        "for (let i = 0; i < 40; ++i) await (await fetch('/big/' + i)).arrayBuffer(); fetched = true })()");
    std::string stored;
    ASSERT_TRUE(runUntil(
        [&] {
            auto value = evaluate("window.fetched && stored").first;
            if (value && value->text()) stored = *value->text();
            return !stored.empty();
        },
        60));
    EXPECT_EQ(stored.rfind("QuotaExceededError ", 0), 0u) << stored;
    EXPECT_LE(std::stoi(stored.substr(stored.find(' ') + 1)), 8) << stored;
    uintmax_t bytes = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(web::ChromiumBrowser::shared().folder())) {
        std::error_code ec;
        if (entry.is_regular_file(ec)) bytes += entry.file_size(ec);
    }
    EXPECT_LT(bytes, 32u << 20);
}

// `root` and the processes under it (read from /proc), with their command lines and resident memory.
struct ProcessTree {
    struct Process {
        std::string commandLine;
        long residentKB = 0;
    };
    std::map<pid_t, Process> processes;

    explicit ProcessTree(pid_t root) {
        std::map<pid_t, pid_t> parents;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const size_t end = line.rfind(')');
            if (end == std::string::npos) continue;
            std::istringstream rest(line.substr(end + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            parents[std::stoi(name)] = parent;
        }
        std::set<pid_t> under = {root};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [pid, parent] : parents) {
                if (under.count(parent) && under.insert(pid).second) grew = true;
            }
        }
        for (pid_t pid : under) {
            const std::filesystem::path dir = "/proc/" + std::to_string(pid);
            Process process;
            std::ifstream cmdline(dir / "cmdline");
            std::getline(cmdline, process.commandLine, '\0');
            for (std::string arg; std::getline(cmdline, arg, '\0');) process.commandLine += " " + arg;
            std::ifstream status(dir / "status");
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("VmRSS:", 0) == 0) process.residentKB = std::stol(line.substr(6));
            }
            processes[pid] = process;
        }
    }
    int count(const std::string& part) const {
        return static_cast<int>(std::count_if(processes.begin(), processes.end(), [&](const auto& p) {
            return p.second.commandLine.find(part) != std::string::npos;
        }));
    }
    long residentMB() const {
        long kb = 0;
        for (const auto& [pid, process] : processes) kb += process.residentKB;
        return kb / 1024;
    }
};

// A page framing many sites (each storing something, as a tutorial framing local pages does), and the
// pages of more views, cost the browser no more renderer processes than its limit.
TEST_F(ChromiumEngineTest, APageFramingManySitesCostsABoundedNumberOfRenderers) {
    constexpr int kSites = 12;
    struct Site {
        // A connection the browser opens ahead and never uses keeps none of its workers.
        loopback::GuardedServer server{2};
        std::thread thread;
        std::string address;
    };
    std::vector<std::unique_ptr<Site>> sites;
    std::string frames;
    for (int i = 0; i < kSites; ++i) {
        auto site = std::make_unique<Site>();
        site->server.Get("/frame", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><script>localStorage.seen = '1'</script>框</body></html>",
                            "text/html; charset=utf-8");
        });
        // Each its own site: another loopback address.
        const std::string host = "127.0.0." + std::to_string(i + 2);
        const int sitePort = site->server.bind_to_any_port(host);
        ASSERT_GT(sitePort, 0) << host;
        site->address = "http://" + host + ":" + std::to_string(sitePort) + "/frame";
        site->thread = std::thread([&server = site->server] { server.listen_after_bind(); });
        frames += "<iframe src=\"" + site->address + "\" onload=\"loaded++\"></iframe>";
        sites.push_back(std::move(site));
    }
    // The page is made here and read on the server's thread, reached only through the browser: the lock
    // tells the race detector what that order already is.
    static std::mutex published;
    server.Get("/frames", [frames](const httplib::Request&, httplib::Response& res) {
        const std::lock_guard lock(published);
        res.set_content("<html><body><script>var loaded = 0</script>" + frames + "</body></html>",
                        "text/html; charset=utf-8");
    });
    { const std::lock_guard lock(published); }

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/frames")); }));
    EXPECT_TRUE(runUntil(
        [&] {
            const auto loaded = evaluate("loaded").first;
            return loaded && loaded->intValue() == kSites;
        },
        kWait));
    pid_t browser = 0;
    for (const auto& [pid, process] : ProcessTree(::getpid()).processes) {
        if (process.commandLine.rfind(web::ChromiumBrowser::kExecutablePath, 0) == 0 &&
            process.commandLine.find("--type=") == std::string::npos)
            browser = pid;
    }
    ASSERT_NE(browser, 0);
    const ProcessTree tree(browser);
    std::cout << "browser processes " << tree.processes.size() << ", renderers "
              << tree.count("--type=renderer") << ", resident memory summed " << tree.residentMB() << " MB\n";
    EXPECT_LE(tree.count("--type=renderer"), web::ChromiumBrowser::kRendererProcessLimit);

    // Pages of more views, each of another site, share those processes.
    std::vector<std::shared_ptr<web::WebView>> views;
    for (int i = 0; i < 4; ++i) {
        auto view = web::WebView::make({{0, 0}, {320, 480}});
        auto seen = std::make_shared<Recorder>();
        view->setNavigationDelegate(seen);
        view->loadRequest(sites[i]->address);
        ASSERT_TRUE(runUntil([&] { return seen->finished > 0; }, kWait));
        views.push_back(view);
    }
    const ProcessTree more(browser);
    std::cout << "with " << views.size() + 1 << " views: browser processes " << more.processes.size()
              << ", renderers " << more.count("--type=renderer") << "\n";
    EXPECT_LE(more.count("--type=renderer"), web::ChromiumBrowser::kRendererProcessLimit);
    views.clear();

    webView.reset();
    for (auto& site : sites) {
        site->server.stop();
        site->thread.join();
    }
}

// A browser folder a killed app left behind goes when the next browser starts; one another running
// app holds stays.
TEST_F(ChromiumEngineTest, BrowserFoldersNoRunningAppHoldsAreRemovedAtStart) {
    web::ChromiumBrowser::shared().quit();
    const std::filesystem::path caches = base::cachesDirectory();
    for (const char* name : {"web-engine-killed", "web-engine-unlocked", "web-engine-beside"}) {
        std::filesystem::create_directories(caches / name / "Default");
        std::ofstream(caches / name / "Default" / "Cookies") << "kept";
    }
    std::ofstream(caches / "web-engine-unlocked" / ".lock");
    const int beside =
        ::open((caches / "web-engine-beside" / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(beside, LOCK_EX), 0);

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    EXPECT_FALSE(std::filesystem::exists(caches / "web-engine-killed"));
    EXPECT_FALSE(std::filesystem::exists(caches / "web-engine-unlocked"));
    EXPECT_TRUE(std::filesystem::exists(caches / "web-engine-beside" / "Default" / "Cookies"));
    EXPECT_TRUE(std::filesystem::exists(web::ChromiumBrowser::shared().folder()));
    ::close(beside);
}

// The policy decides where a page goes even when nothing is requested; a refused address is undone.
TEST_F(ChromiumEngineTest, NavigationsWithoutARequestAreDecided) {
    const struct {
        const char* name;
        const char* script;
        const char* address;
    } cases[] = {
        {"blank", "location = 'about:blank'", "about:blank"},
        {"a blob", "location = URL.createObjectURL(new Blob(['<title>blob</title>'], {type: 'text/html'}))",
         "blob:"},
    };
    auto onlyWeb = [](const web::NavigationAction& action) {
        return action.url.rfind("http://", 0) == 0 ? web::NavigationPolicy::Allow
                                                   : web::NavigationPolicy::Cancel;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->policy = nullptr;
        ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
        recorder->actions.clear();
        recorder->policy = onlyWeb;
        webView->evaluateJavaScript(c.script);
        ASSERT_TRUE(runUntil([&] { return recorder->asked(c.address); }, kWait));
        EXPECT_TRUE(recorder->actions.back().mainFrame);
        // Back on the page, which answers scripts as itself.
        EXPECT_TRUE(runUntil(
            [&] {
                auto title = evaluate("location.href === '" + url("/first") + "' && document.title").first;
                return !webView->isLoading() && title && title->text() && *title->text() == "第一页" &&
                       webView->URL() == url("/first");
            },
            kWait))
            << webView->URL() << (webView->isLoading() ? " loading" : "");
    }

    // A history entry the page goes back to is decided too.
    recorder->policy = nullptr;
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    webView->evaluateJavaScript("location = 'about:blank'");
    ASSERT_TRUE(runUntil([&] { return webView->URL() == "about:blank"; }, kWait));
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    recorder->actions.clear();
    recorder->policy = onlyWeb;
    webView->evaluateJavaScript("history.back()");
    ASSERT_TRUE(runUntil([&] { return recorder->asked("about:blank"); }, kWait));
    EXPECT_TRUE(runUntil(
        [&] {
            auto title = evaluate("document.title").first;
            return !webView->isLoading() && title && title->text() && *title->text() == "第二页" &&
                   webView->URL() == url("/second");
        },
        kWait));

    // A frame's navigation is decided as a frame's; a refused one leaves it blank.
    recorder->policy = nullptr;
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    recorder->actions.clear();
    recorder->policy = onlyWeb;
    webView->evaluateJavaScript(
        "const frame = document.createElement('iframe'); document.body.append(frame);"
        "frame.src = URL.createObjectURL(new Blob(['<title>blob</title>'], {type: 'text/html'}))");
    ASSERT_TRUE(runUntil([&] { return recorder->asked("blob:"); }, kWait));
    EXPECT_FALSE(recorder->actions.back().mainFrame);
    // The frame is sent to a blank page of no origin: the page can no longer read it, as it could
    // its own blob.
    EXPECT_TRUE(runUntil(
        [&] {
            auto blank =
                evaluate(
                    "(() => { try { frames[0].location.href; return false; } catch (e) { return true; } })()")
                    .first;
            return blank && blank->boolValue() && *blank->boolValue();
        },
        kWait));
    EXPECT_EQ(webView->URL(), url("/first"));
}

// A page that moves itself without a request, to an address the policy refuses, stays as it was:
// at its address, answering as itself, and no step further in the history, whether the move replaces
// its entry or adds one, and also while it is still loading.
TEST_F(ChromiumEngineTest, ARefusedMoveWithoutARequestLeavesThePageAsItWas) {
    server.Get("/move", [](const httplib::Request& req, httplib::Response& res) {
        const std::string to =
            req.get_param_value("to") == "blob"
                ? "URL.createObjectURL(new Blob(['<title>blob</title>'], {type: 'text/html'}))"
                : "'" + req.get_param_value("to") + "'";
        const std::string how = req.get_param_value("how");
        std::string head = "<title>原页</title>";
        if (how == "refresh")
            head += "<meta http-equiv=\"refresh\" content=\"0;url=" + req.get_param_value("to") + "\">";
        if (how == "replace") head += "<script>location.replace(" + to + ")</script>";
        if (how == "assign") head += "<script>location = " + to + "</script>";
        res.set_content("<html><head>" + head + "</head><body>原文</body></html>",
                        "text/html; charset=utf-8");
    });
    const struct {
        const char* name;
        std::string path;
        // Run once the page has loaded, when the page does not move by itself.
        const char* script;
        const char* refused;
    } cases[] = {
        {"a refresh to blank", "/move?how=refresh&to=about:blank", nullptr, "about:blank"},
        {"a replace to blank while loading", "/move?how=replace&to=about:blank", nullptr, "about:blank"},
        {"a replace to a blob while loading", "/move?how=replace&to=blob", nullptr, "blob:"},
        {"a move to blank while loading", "/move?how=assign&to=about:blank", nullptr, "about:blank"},
        {"a replace to blank", "/move", "location.replace('about:blank')", "about:blank"},
        {"a replace to a blob", "/move",
         "location.replace(URL.createObjectURL(new Blob(['<title>blob</title>'], {type: 'text/html'})))",
         "blob:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        webView = web::WebView::make({{0, 0}, {320, 480}});
        recorder = std::make_shared<Recorder>();
        recorder->policy = [](const web::NavigationAction& action) {
            return action.url.rfind("http://", 0) == 0 ? web::NavigationPolicy::Allow
                                                       : web::NavigationPolicy::Cancel;
        };
        webView->setNavigationDelegate(recorder);
        webView->layoutIfNeeded();
        const std::string page = url(c.path);
        webView->loadRequest(page);
        if (c.script) {
            ASSERT_TRUE(runUntil([&] { return recorder->finished > 0; }, kWait));
            webView->evaluateJavaScript(c.script);
        }
        ASSERT_TRUE(runUntil([&] { return recorder->asked(c.refused); }, kWait));
        // (A page put back quietly runs no script, so the browser's title is what tells it.)
        EXPECT_TRUE(runUntil(
            [&] { return !webView->isLoading() && webView->URL() == page && webView->title() == "原页"; },
            kWait))
            << webView->URL() << (webView->isLoading() ? " loading" : "");
        EXPECT_FALSE(webView->canGoBack());
        EXPECT_TRUE(recorder->errors.empty());
        EXPECT_GE(recorder->finished, 1);
    }

    // Markup the view loads under a base stays too. (Without one it is a document of no request: put
    // back, it comes with its refresh again, and the load fails after a few times unless a stop wins.)
    const std::string markup =
        "<html><head><title>原页</title><meta http-equiv=\"refresh\" "
        "content=\"0;url=about:blank\"></head></html>";
    {
        const std::string base = url("/base/");
        // A view of its own: the last case's page may still be put back, and its load asked of the
        // policy, after it showed.
        webView = web::WebView::make({{0, 0}, {320, 480}});
        recorder = std::make_shared<Recorder>();
        recorder->policy = [base](const web::NavigationAction& action) {
            return action.url == base ? web::NavigationPolicy::Allow : web::NavigationPolicy::Cancel;
        };
        webView->setNavigationDelegate(recorder);
        webView->layoutIfNeeded();
        webView->loadHTMLString(markup, base);
        ASSERT_TRUE(runUntil([&] { return recorder->actions.size() > 1; }, kWait));
        EXPECT_TRUE(runUntil([&] { return !webView->isLoading() && webView->title() == "原页"; }, kWait))
            << webView->URL() << (webView->isLoading() ? " loading" : "");
        EXPECT_EQ(webView->URL(), base);
        EXPECT_TRUE(recorder->errors.empty());
    }
}

// A redirect the policy or the browser refuses is the view's load failure, as any failed load is,
// whether the view or the page started the load.
TEST_F(ChromiumEngineTest, ARefusedRedirectFailsTheLoad) {
    server.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", req.get_param_value("to"));
    });
    recorder->policy = [&](const web::NavigationAction& action) {
        return action.url.rfind("http://", 0) == 0 && action.url != url("/second")
                   ? web::NavigationPolicy::Allow
                   : web::NavigationPolicy::Cancel;
    };
    const struct {
        const char* name;
        std::string to;
    } cases[] = {
        {"to a data address", "data:text/html,<title>data</title>"},
        {"to blank", "about:blank"},
        {"to a blob", "blob:http://127.0.0.1/00000000-0000-0000-0000-000000000000"},
        {"to a page the policy refuses", url("/second")},
    };
    for (const auto& c : cases) {
        for (const char* how : {"the view", "a script", "a link"}) {
            SCOPED_TRACE(std::string(c.name) + ", started by " + how);
            ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
            const size_t failures = recorder->errors.size();
            const int finished = recorder->finished;
            const std::string redirect = url("/redirect?to=" + httplib::detail::encode_query_param(c.to));
            if (how == std::string("the view")) {
                webView->loadRequest(redirect);
            } else if (how == std::string("a script")) {
                webView->evaluateJavaScript("location = '" + redirect + "'");
            } else {
                webView->evaluateJavaScript("const a = document.createElement('a'); a.href = '" + redirect +
                                            "'; document.body.append(a); a.click()");
            }
            EXPECT_TRUE(runUntil([&] { return recorder->errors.size() > failures; }, kWait));
            EXPECT_TRUE(runUntil([&] { return !webView->isLoading(); }, kWait));
            EXPECT_EQ(recorder->finished, finished);
        }
    }
}

// Every window a page opens is decided as a link and closed: nothing is left behind, not even when
// the view goes while it opens.
TEST_F(ChromiumEngineTest, WindowsAPageOpensAreDecidedAndClosed) {
    // A link to a new window above, a link whose script opens one below.
    server.Get("/windows", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><meta name=\"viewport\" content=\"width=device-width\"><style>"
            "body{margin:0} a{display:block;height:50vh}</style></head><body>"
            "<a target=\"_blank\" href=\"/second\">new window</a>"
            "<a href=\"#\" onclick=\"window.open('/second?' + Math.random()); return false\">open</a>"
            "</body></html>",
            "text/html");
    });
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    ui::Driver driver(window);
    const gfx::Point links[] = {{160, 120}, {160, 360}};
    const std::string page = url("/windows");
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(page); }));
    std::optional<int> before;
    ASSERT_TRUE(pagesBecome([&](int pages) { return before = pages, true; }));

    OpenedWindows windows;
    recorder->policy = [&](const web::NavigationAction& action) {
        return action.url.rfind(url("/second"), 0) == 0 ? web::NavigationPolicy::Cancel
                                                        : web::NavigationPolicy::Allow;
    };
    for (int i = 0; i < 10; ++i) {
        const size_t asked = recorder->actions.size();
        driver.tapAt(links[i % 2]);
        ASSERT_TRUE(runUntil([&] { return recorder->actions.size() > asked; }, kWait)) << i;
        EXPECT_EQ(recorder->actions.back().url.rfind(url("/second"), 0), 0u) << recorder->actions.back().url;
    }
    EXPECT_TRUE(runUntil([&] { return windows.allClosed(10); }, kWait)) << windows;
    EXPECT_TRUE(pagesBecome([&](int pages) { return pages == *before; }));
    EXPECT_EQ(webView->URL(), page);

    // Allowed, the address opens in the view itself.
    recorder->policy = nullptr;
    ASSERT_TRUE(loadAndWait([&] { driver.tapAt(links[0]); }));
    EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
    EXPECT_EQ(webView->title(), "第二页");

    // A view that goes as its page opens one leaves neither behind.
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(page); }));
    const size_t asked = recorder->actions.size();
    driver.tapAt(links[1]);
    ASSERT_TRUE(runUntil([&] { return recorder->actions.size() > asked; }, kWait));
    webView->removeFromSuperview();
    webView.reset();
    EXPECT_TRUE(runUntil([&] { return windows.allClosed(12); }, kWait)) << windows;
    EXPECT_TRUE(pagesBecome([&](int pages) { return pages == *before - 1; }));
}

// A frame's load, in the page's own process or in one of its own, is decided as a frame's before its
// request leaves: a refused one never reaches the server. A window a frame opens is decided as the
// page's own and closed.
TEST_F(ChromiumEngineTest, EveryFramesLoadsAndWindowsAreDecided) {
    std::atomic<int> allowedServed{0}, refusedServed{0};
    server.Get("/frame-allowed", [&](const httplib::Request&, httplib::Response& res) {
        ++allowedServed;
        res.set_content("<html><body>允许</body></html>", "text/html; charset=utf-8");
    });
    server.Get("/frame-refused", [&](const httplib::Request&, httplib::Response& res) {
        ++refusedServed;
        res.set_content("<html><body>拒绝</body></html>", "text/html; charset=utf-8");
    });
    // A frame that is one link from edge to edge, whose script opens a window.
    server.Get("/frame-opener", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><style>body{margin:0} a{display:block;height:100vh}</style></head><body>"
            "<a href=\"#\" onclick=\"window.open('/second?from-frame'); return "
            "false\">open</a></body></html>",
            "text/html");
    });
    server.Get("/framing", [this](const httplib::Request&, httplib::Response& res) {
        std::string frames;
        for (const std::string& site : {url(""), otherSite("")}) {
            frames += "<iframe src=\"" + site + "/frame-allowed\"></iframe><iframe src=\"" + site +
                      "/frame-refused\"></iframe>";
        }
        res.set_content(
            "<html><head><meta name=\"viewport\" content=\"width=device-width\"><style>"
            "body{margin:0} iframe{display:block;border:0;width:100vw;height:100vh}</style></head>"
            "<body><iframe src=\"" +
                otherSite("/frame-opener") + "\"></iframe>" + frames + "</body></html>",
            "text/html; charset=utf-8");
    });
    recorder->policy = [](const web::NavigationAction& action) {
        return action.url.find("/frame-refused") != std::string::npos ||
                       action.url.find("from-frame") != std::string::npos
                   ? web::NavigationPolicy::Cancel
                   : web::NavigationPolicy::Allow;
    };
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    const std::string page = url("/framing");
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(page); }));
    for (const std::string& frame : {url("/frame-allowed"), url("/frame-refused"),
                                     otherSite("/frame-allowed"), otherSite("/frame-refused")}) {
        SCOPED_TRACE(frame);
        const auto asked = std::find_if(recorder->actions.begin(), recorder->actions.end(),
                                        [&](const web::NavigationAction& a) { return a.url == frame; });
        ASSERT_NE(asked, recorder->actions.end());
        EXPECT_FALSE(asked->mainFrame);
    }
    EXPECT_EQ(allowedServed.load(), 2);
    EXPECT_EQ(refusedServed.load(), 0);

    std::optional<int> before;
    ASSERT_TRUE(pagesBecome([&](int pages) { return before = pages, true; }));
    OpenedWindows windows;
    tapMiddle(window);
    ASSERT_TRUE(runUntil([&] { return recorder->asked(otherSite("/second?from-frame")); }, kWait));
    EXPECT_EQ(recorder->actions.back().type, web::NavigationType::LinkActivated);
    EXPECT_TRUE(recorder->actions.back().mainFrame);
    EXPECT_TRUE(runUntil([&] { return windows.allClosed(1); }, kWait)) << windows;
    EXPECT_TRUE(pagesBecome([&](int pages) { return pages == *before; }));
    EXPECT_EQ(webView->URL(), page);
}

// With scripts off, no script of the page runs: not in its frames (in processes of their own or
// not), and not on the page a refresh moves it to.
TEST_F(ChromiumEngineTest, ScriptsOffHoldInEveryFrameAndAfterEveryNavigation) {
    server.Get("/refreshed", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><title>refreshed</title></head><body>"
            "<script>document.write('<img src=\"/ran\">')</script>"
            "<iframe src=\"" +
                otherSite("/scripted") +
                "\"></iframe>"
                "<iframe src=\"/scripted\"></iframe></body></html>",
            "text/html");
    });
    webView->setJavaScriptEnabled(false);
    const std::string intro =
        "<html><head><meta http-equiv=\"refresh\" content=\"0;url=" + url("/refreshed") +
        "\"></head><body><script>document.write('<img src=\"" + url("/ran") + "\">')</script><iframe src=\"" +
        otherSite("/scripted") + "\"></iframe></body></html>";
    webView->loadHTMLString(intro);
    // The load of each page waits for its frames, and for the image a script would add.
    ASSERT_TRUE(
        runUntil([&] { return webView->URL() == url("/refreshed") && !webView->isLoading(); }, kWait));
    // The browser keeps a page of no address from the local network: the intro's frame may not load.
    EXPECT_GE(served.at("/scripted").load(), 2);
    EXPECT_EQ(served.at("/ran").load(), 0) << [&] {
        std::lock_guard lock(ranMutex);
        return ranIn;
    }();
    EXPECT_EQ(*evaluate("document.title").first->text(), "refreshed");
    // The refresh was the page's own move, asked about as such.
    const auto refresh =
        std::find_if(recorder->actions.begin(), recorder->actions.end(),
                     [&](const web::NavigationAction& a) { return a.url == url("/refreshed"); });
    ASSERT_NE(refresh, recorder->actions.end());
    EXPECT_EQ(refresh->type, web::NavigationType::Other);
}

// A page of the package may read nothing from disk outside it, whatever it asks for.
TEST_F(ChromiumEngineTest, APackagePageReadsNoFileOutsideThePackage) {
    const std::filesystem::path package = home() / "package", outside = home() / "outside";
    std::filesystem::create_directories(package);
    std::filesystem::create_directories(outside);
    auto write = [](const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text;
    };
    const std::string square = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"5\"/>";
    write(package / "inside.svg", square);
    write(outside / "image.svg", square);
    write(outside / "script.js", "window.outsideScript = true;");
    write(outside / "style.css", "body { color: rgb(1, 2, 3); }");
    write(outside / "frame.html", "<title>outside</title>");
    const std::string out = "file://" + outside.string();
    write(package / "page.html", "<html><head><title>package</title><link rel=\"stylesheet\" href=\"" + out +
                                     "/style.css\">"
                                     "<script src=\"" +
                                     out +
                                     "/script.js\"></script></head><body>"
                                     "<img id=\"inside\" src=\"inside.svg\"><img id=\"outside\" src=\"" +
                                     out +
                                     "/image.svg\">"
                                     "<iframe src=\"" +
                                     out + "/frame.html\"></iframe></body></html>");
    ScopedVariable packageFolder("TOVIKA_RESOURCES", package.string());
    base::Bundle::setMainLocation({package, "TOVIKA_RESOURCES"});

    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest("file://" + (package / "page.html").string()); }));
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"an image", "document.getElementById('outside').naturalWidth === 0"},
        {"a script", "window.outsideScript === undefined"},
        {"a style sheet", "getComputedStyle(document.body).color !== 'rgb(1, 2, 3)'"},
        {"a frame",
         "(() => { try { return frames[0].document.title !== 'outside'; } catch (e) { return true; } })()"},
        {"a file of the package, which loads", "document.getElementById('inside').naturalWidth === 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = evaluate(c.script).first;
        ASSERT_TRUE(kept && kept->boolValue());
        EXPECT_TRUE(*kept->boolValue());
    }
}

// A page that never says it is shown holds a tap only so long: the tap is dropped, said so, and the
// page goes on with its pictures.
TEST_F(ChromiumEngineTest, ATapThatCannotBeDeliveredIsDroppedInTime) {
    server.Get("/hidden", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><meta name=\"viewport\" content=\"width=device-width\"></head><body>"
            "<script>Object.defineProperty(document, 'visibilityState', {get: () => 'hidden'});"
            "window.clicks = 0; addEventListener('click', () => ++clicks);</script></body></html>",
            "text/html");
    });
    auto window = ui::Window::make({0, 0, 320, 480});
    window->addSubview(webView);
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/hidden")); }));
    ASSERT_TRUE(runUntil([&] { return !webView->pagePicture().isNull(); }, kWait));

    testing::internal::CaptureStderr();
    tapMiddle(window);
    runUntilIdle();
    runFor(web::ChromiumEngine::kTapTimeout);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("tap was dropped"), std::string::npos) << log;
    EXPECT_EQ(evaluate("clicks").first->intValue(), 0);
    webView->evaluateJavaScript("document.body.style.background = '#0000ff'");
    EXPECT_TRUE(runUntil(
        [&] {
            const gfx::Color pixel = webView->pagePicture().pixelAt(20, 20);
            return pixel.b > 0.9 && pixel.r < 0.1;
        },
        kWait));
}

// What a page logs is not the app's, however large: the next view loads at once. An answer past the bound
// of a message ends its script with an error, and the page answers the next one.
TEST_F(ChromiumEngineTest, APagesConsoleAndAnAnswerPastTheBoundHoldUpNoView) {
    // One message of 64 Mi characters, past the bound of one, and a quarter of a gigabyte in messages
    // within it.
    server.Get("/console", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<title>logged</title><script>console.log('x'.repeat(64 << 20));"
            "const s = 'x'.repeat(1 << 20); for (let i = 0; i < 256; i++) console.log(s);</script>",
            "text/html");
    });
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/console")); }));
    EXPECT_EQ(webView->title(), "logged");
    webView.reset();
    webView = web::WebView::make({{0, 0}, {320, 480}});
    webView->setNavigationDelegate(recorder);
    webView->layoutIfNeeded();
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    EXPECT_EQ(webView->title(), "第一页");

    auto [value, error] = evaluate("'x'.repeat(" + std::to_string(web::MessageReader::kMessageBound) + ")");
    EXPECT_FALSE(value);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, web::kWebErrorEngineUnavailable);
    EXPECT_EQ(evaluate("6 * 7").first->intValue(), 42);
}

// No dialog a page opens holds its script: an alert returns, a confirm is false and a prompt null, in
// the page and in its frames (in processes of their own or not), and a page that asks before it is
// left is left.
TEST_F(ChromiumEngineTest, APagesDialogsAreAnsweredAtOnce) {
    std::mutex reportsMutex;
    std::map<std::string, std::string> reports;
    // Opens the three dialogs, then reports what they answered, with the host it was served from.
    server.Get("/dialogs", [&](const httplib::Request& req, httplib::Response& res) {
        std::string frames;
        if (req.has_param("framed")) {
            frames = "<iframe src=\"" + url("/dialogs") + "\"></iframe><iframe src=\"" +
                     otherSite("/dialogs") + "\"></iframe>";
        }
        res.set_content(
            "<html><head><title>对话</title><script>"
            "window.answers = JSON.stringify([alert('a'), confirm('c'), prompt('p', 'text')]);"
            "fetch('/dialog-report?answers=' + encodeURIComponent(answers), {method: 'POST'});"
            "</script></head><body>" +
                frames + "</body></html>",
            "text/html; charset=utf-8");
    });
    server.Post("/dialog-report", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(reportsMutex);
        reports[req.get_header_value("Host")] = req.get_param_value("answers");
        res.status = 204;
    });
    auto reported = [&] {
        std::lock_guard lock(reportsMutex);
        return reports;
    };
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/dialogs?framed")); }));
    const std::string page = "127.0.0.1:" + std::to_string(port);
    const std::string other = "localhost:" + std::to_string(port);
    ASSERT_TRUE(runUntil([&] { return reported().size() == 2; }, kWait));
    EXPECT_EQ(reported()[page], "[null,false,null]");
    EXPECT_EQ(reported()[other], "[null,false,null]");
    // The frame of the page's own site reports under the same host: it ran too, as the page's load
    // waits for its frames.
    EXPECT_EQ(*evaluate("document.querySelector('iframe').contentWindow.answers").first->text(),
              "[null,false,null]");
    EXPECT_EQ(*evaluate("JSON.stringify([confirm('x'), prompt('y')])").first->text(), "[false,null]");

    // Touched (so the browser would ask), a page that asks before it is left is left.
    server.Get("/stay", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><title>留下</title><script>"
            "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = '留下'; });"
            "addEventListener('click', () => window.touched = true);"
            "</script></head><body style=\"height:100vh\">stay</body></html>",
            "text/html; charset=utf-8");
    });
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/stay")); }));
    webView->engine().tapAt({100, 100});
    ASSERT_TRUE(runUntil(
        [&] {
            const auto touched = evaluate("window.touched === true").first;
            return touched && touched->boolValue() && *touched->boolValue();
        },
        kWait));
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    EXPECT_EQ(webView->title(), "第二页");
}

// A state the page pushes and a fragment it goes to are steps back within the page, as on the phone;
// a state it replaces is not. The history is read again after each move, not only after a load, and a
// page that pushes states as fast as it can is still answered.
TEST_F(ChromiumEngineTest, StatesThePagePushesAreStepsBackWithinThePage) {
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    evaluate("window.sameDocument = true");
    auto sameDocument = [&] {
        const auto same = evaluate("window.sameDocument === true").first;
        return same && same->boolValue() && *same->boolValue();
    };
    for (const char* move : {"history.pushState({}, '', '/first?pushed')", "location.hash = 'part'"}) {
        SCOPED_TRACE(move);
        webView->evaluateJavaScript(move);
        ASSERT_TRUE(runUntil([&] { return webView->canGoBack(); }, kWait));
        ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
        EXPECT_EQ(webView->URL(), url("/first"));
        EXPECT_FALSE(webView->canGoBack());
        EXPECT_TRUE(sameDocument());
    }

    // Replaced, then one pushed after it: one step back, to the replaced state.
    webView->evaluateJavaScript(
        "history.replaceState({}, '', '/first?replaced'); history.pushState({}, '', '/first?after')");
    ASSERT_TRUE(runUntil([&] { return webView->canGoBack(); }, kWait));
    ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
    EXPECT_EQ(webView->URL(), url("/first?replaced"));
    EXPECT_FALSE(webView->canGoBack());

    // The browser keeps a bounded history and lets a page push only so often; the engine reads it at
    // most once at a time, whatever the page does.
    evaluate(
        "for (let i = 0; i < 100000; ++i) { try { history.pushState({}, '', '/first?n=' + i); } "
        "catch (e) {} }");
    EXPECT_TRUE(runUntil([&] { return webView->canGoBack(); }, kWait));
    // Once every move is in (a reload reads the history afresh), back is one state back.
    ASSERT_TRUE(loadAndWait([&] { webView->reload(); }));
    const std::string last = webView->URL();
    ASSERT_NE(last.find("/first?n="), std::string::npos) << last;
    ASSERT_TRUE(loadAndWait([&] { webView->goBack(); }));
    EXPECT_NE(webView->URL().find("/first?n="), std::string::npos) << webView->URL();
    EXPECT_NE(webView->URL(), last);
}

// A page that keeps moving to a refused address is put back a few times in a row, then left to fail;
// the member's touch starts the count afresh. (The refusal is given once the move has shown, as a
// refusal known before would stop the move, or not, as the browser races.)
TEST_F(ChromiumEngineTest, APageThatKeepsMovingIsPutBackAFewTimesUntilTouched) {
    struct HeldRefusals : web::WebViewNavigationDelegate {
        std::vector<std::function<void(web::NavigationPolicy)>> held;
        std::vector<base::Error> errors;
        void decidePolicyForNavigationAction(web::WebView&, const web::NavigationAction& action,
                                             std::function<void(web::NavigationPolicy)> decide) override {
            if (action.url.rfind("about:blank#", 0) == 0) return held.push_back(std::move(decide));
            decide(web::NavigationPolicy::Allow);
        }
        void didFailNavigation(web::WebView&, const base::Error& error) override { errors.push_back(error); }
    };
    auto delegate = std::make_shared<HeldRefusals>();
    webView->setNavigationDelegate(delegate);
    // A document of no request: it is never put back sandboxed, so scripts the engine runs move it.
    webView->loadHTMLString("<html><head><title>原页</title></head><body>原文</body></html>");
    ASSERT_TRUE(runUntil([&] { return webView->title() == "原页" && !webView->isLoading(); }, kWait));
    auto href = [&] {
        const auto value = evaluate("location.href").first;
        return value && value->text() ? *value->text() : std::string();
    };
    // The page moves once more: put back, or failed (true).
    auto moveOnce = [&] {
        const size_t failures = delegate->errors.size();
        webView->evaluateJavaScript("location = 'about:blank#away'");
        EXPECT_TRUE(runUntil([&] { return !delegate->held.empty(); }, kWait));
        EXPECT_TRUE(runUntil([&] { return href() == "about:blank#away"; }, kWait));
        if (delegate->held.empty()) return false;
        auto refuse = std::move(delegate->held.front());
        delegate->held.clear();
        refuse(web::NavigationPolicy::Cancel);
        EXPECT_TRUE(runUntil(
            [&] {
                return delegate->errors.size() > failures ||
                       (!webView->isLoading() && href().rfind("data:", 0) == 0);
            },
            kWait));
        return delegate->errors.size() > failures;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "at first" : "after a touch");
        for (int i = 1; i <= web::PageRestores::kMax; ++i) EXPECT_FALSE(moveOnce()) << "move " << i;
        if (round == 0) webView->engine().tapAt({10, 10});
    }
    ASSERT_TRUE(moveOnce()) << "one move more than the cap";
    EXPECT_EQ(delegate->errors.back().code, web::kWebErrorNavigationRefused);
}

// What the process holds in memory now.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Each frame's address comes in several of the browser's messages, each read, parsed and handed on.
TEST_F(ChromiumEngineTest, APageOfLargeDataFramesLeavesNothingBehind) {
#ifdef TESTSUPPORT_SANITIZED_HEAP
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory on purpose";
#endif
    constexpr int kFrames = 12;
    constexpr size_t kAddressBytes = size_t{2} << 20;
    const std::string data = "data:text/html;base64," + std::string(kAddressBytes, 'A');
    server.Get("/data-frames", [&](const httplib::Request&, httplib::Response& res) {
        std::string frames;
        for (int i = 0; i < kFrames; ++i) frames += "<iframe src=\"" + data + "\"></iframe>";
        res.set_content("<html><body>" + frames + "</body></html>", "text/html");
    });
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/first")); }));
    const long before = residentBytes();
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/data-frames")); }));
    EXPECT_TRUE(recorder->asked(data));
    // The recorder's own copies of the addresses it was asked about.
    std::vector<web::NavigationAction>().swap(recorder->actions);
    ASSERT_TRUE(loadAndWait([&] { webView->loadRequest(url("/second")); }));
    // The old page's last messages may still be on their way.
    const long bound = static_cast<long>(kFrames * kAddressBytes / 4);
    EXPECT_TRUE(runUntil([&] { return residentBytes() - before < bound; }, kWait))
        << (residentBytes() - before) << " bytes more than before the page";
}

}  // namespace
