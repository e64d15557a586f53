// tovika_sample_server [--port N] [--content DIR] [--data DIR] [--reset]: the sample API server on
// 127.0.0.1. What members do is kept in DIR/world.sqlite (by default beside the app's home, in
// ~/.local/share/tovika-sample); --reset starts that world again from the content. Without --port it
// listens on the port of the world's last run while that one is free (the addresses a client cached
// from that run keep working), else on a free one; --port 0 takes a free one.

#include <signal.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "tools/sample_server/SampleServer.h"

namespace {

namespace fs = std::filesystem;

int usage() {
    std::cerr << "usage: tovika_sample_server [--port N] [--content DIR] [--data DIR] [--reset]" << std::endl;
    return 2;
}

fs::path defaultDataFolder() {
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local/share/tovika-sample";
}

// The port of the world's last run, kept beside its database.
fs::path portFile(const fs::path& data) { return data / "port"; }

std::optional<int> lastPort(const fs::path& data) {
    std::ifstream in(portFile(data));
    int port = 0;
    if (in >> port && port > 0 && port <= 65535) return port;
    return std::nullopt;
}

std::unique_ptr<sample::SampleServer> makeServer(const std::string& content, std::optional<int> port,
                                                 const fs::path& data, const fs::path& database) {
    std::unique_ptr<sample::SampleServer> server;
    const std::optional<int> last = port ? std::nullopt : lastPort(data);
    if (last) {
        try {
            server = std::make_unique<sample::SampleServer>(content, *last, database);
        } catch (const sample::PortUnavailable&) {
            // Another program has it now: a free one.
        }
    }
    if (!server) server = std::make_unique<sample::SampleServer>(content, port.value_or(0), database);
    std::ofstream(portFile(data)) << server->port() << '\n';
    return server;
}

// The database and the journal files SQLite keeps beside it.
void forgetWorld(const fs::path& database) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(database.string() + suffix);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> port;
    std::string content = TOVIKA_SAMPLE_CONTENT_DIR;
    fs::path data = defaultDataFolder();
    bool reset = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reset") {
            reset = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (arg == "--port") {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) return usage();
            port = static_cast<int>(value);
        } else if (arg == "--content") {
            content = argv[++i];
        } else if (arg == "--data") {
            data = argv[++i];
        } else {
            return usage();
        }
    }

    // A client that goes away mid-answer must not end the server.
    signal(SIGPIPE, SIG_IGN);

    // The signals are taken by this thread alone, with sigwait, so that the server threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        fs::create_directories(data);
        const fs::path database = data / "world.sqlite";
        if (reset) forgetWorld(database);
        auto server = makeServer(content, port, data, database);
        server->start();
        std::cout << "listening on " << server->baseUrl() << std::endl;
        std::cerr << "sample world: " << database.string() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    } catch (const std::exception& e) {
        std::cerr << "tovika_sample_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
