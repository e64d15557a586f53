// File addresses a page may load: the check that keeps them inside the application package, against
// the browser's own reading of the address where a browser runs, else against a strict reading of
// the rules the browser follows. Whatever the check lets through must name the same file for both.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "fuzz/FuzzTarget.h"
#include "platform/base/RunLoop.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/FileAddress.h"

namespace {

namespace fs = std::filesystem;

// A package with a file, a folder, a link inside and a link out, beside a file it must not reach.
const fs::path& package() {
    static const fs::path folder = [] {
        // One fixed place, so the seeds written by one run name files the next run finds.
        const fs::path base = fs::canonical(fs::temp_directory_path()) / "tovika-fuzz-web-address";
        fs::create_directories(base / "package" / "sub dir");
        std::ofstream(base / "package" / "page.html") << "in";
        std::ofstream(base / "package" / "sub dir" / "a b.html") << "in";
        std::ofstream(base / "secret") << "out";
        std::error_code ec;
        fs::create_symlink(base / "secret", base / "package" / "out", ec);
        fs::create_symlink(base / "package" / "page.html", base / "package" / "in", ec);
        return base / "package";
    }();
    return folder;
}

// The address as the browser resolves it (`new URL(...)` in a blank page), when a browser runs.
class BrowserReading {
  public:
    BrowserReading() {
        auto& browser = web::ChromiumBrowser::shared();
        if (!web::ChromiumBrowser::isInstalled() || !browser.start()) return;
        std::string target;
        browser.send("Target.createTarget", {{"url", "about:blank"}}, {},
                     [&](const nlohmann::json& result, const auto&) { target = web::textOf(web::member(result, "targetId")); });
        base::RunLoop::main().runUntil([&] { return !target.empty(); }, 30);
        bool answered = false;
        browser.send("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, {},
                     [&](const nlohmann::json& result, const auto&) {
                         session_ = web::textOf(web::member(result, "sessionId"));
                         answered = true;
                     });
        base::RunLoop::main().runUntil([&] { return answered; }, 30);
    }

    bool runs() const { return !session_.empty(); }

    // The resolved address, or nothing when the browser finds it no address.
    std::optional<std::string> resolve(const std::string& address) {
        const std::string script = "try { new URL(" + nlohmann::json(address).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ").href } catch (e) { null }";
        std::optional<std::string> href;
        bool answered = false;
        web::ChromiumBrowser::shared().send(
            "Runtime.evaluate", {{"expression", script}, {"returnByValue", true}}, session_,
            [&](const nlohmann::json& result, const auto&) {
                const auto& value = web::member(web::member(result, "result"), "value");
                if (value.is_string()) href = value.get<std::string>();
                answered = true;
            });
        if (!base::RunLoop::main().runUntil([&] { return answered; }, 30)) std::abort();
        return href;
    }

  private:
    std::string session_;
};

// The reading of the address standard for file addresses, lexically: tabs and line feeds dropped,
// backslashes read as slashes, the query and fragment cut, "." and ".." segments (plain or
// percent-encoded) resolved, the rest percent-decoded.
std::optional<fs::path> strictReading(std::string address) {
    std::erase_if(address, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    std::replace(address.begin(), address.end(), '\\', '/');
    if (address.size() < 5 || ::strncasecmp(address.data(), "file:", 5) != 0) return std::nullopt;
    std::string rest = address.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    size_t start = rest.find_first_not_of('/');
    if (rest.starts_with("//") && start != std::string::npos) {
        const size_t slash = rest.find('/', 2);
        std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && ::strcasecmp(host.c_str(), "localhost") != 0) return std::nullopt;
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    std::vector<std::string> segments;
    size_t at = 0;
    while (at <= rest.size()) {
        const size_t end = std::min(rest.find('/', at), rest.size());
        std::string segment = rest.substr(at, end - at);
        at = end + 1;
        std::string lower = segment;
        for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        for (size_t p; (p = lower.find("%2e")) != std::string::npos;) lower.replace(p, 3, ".");
        if (lower == "." || segment.empty()) continue;
        if (lower == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        std::string decoded;
        for (size_t i = 0; i < segment.size(); ++i) {
            if (segment[i] == '%' && i + 2 < segment.size() && std::isxdigit(static_cast<unsigned char>(segment[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(segment[i + 2]))) {
                decoded += char(std::stoi(segment.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += segment[i];
            }
        }
        segments.push_back(decoded);
    }
    fs::path path = "/";
    for (const auto& s : segments) path /= s;
    std::error_code ec;
    auto real = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    return real;
}

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    const std::string root = "file://" + package().string();
    return {
        root + "/page.html",
        root + "/sub%20dir/a%20b.html?q=1#f",
        root + "/in",
        root + "/out",
        root + "/%2e%2e/secret",
        root + "/..\\secret",
        "file:///etc/passwd?/../.." + package().string() + "/page.html",
        "FILE://LOCALHOST" + package().string() + "/page.html",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BrowserReading browser;
    const std::string address = fuzz::bytesOf(data, size);
    const auto allowed = web::fileInsideFolder(address, package());
    if (!allowed) return 0;
    // Let through: the browser must load that very file.
    if (browser.runs()) {
        const auto href = browser.resolve(address);
        if (!href) return 0;  // not an address to the browser: nothing loads
        if (web::fileInsideFolder(*href, package()) != allowed) std::abort();
    } else if (strictReading(address) != allowed) {
        std::abort();
    }
    return 0;
}
