// tovika_sample_server [--port N] [--content DIR] [--data DIR] [--reset]: the sample API server on
// 127.0.0.1. What members do is kept in DIR/world.sqlite (by default beside the app's home, in
// ~/.local/share/tovika-sample); --reset starts that world again from the content.

#include <signal.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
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

// The database and the journal files SQLite keeps beside it.
void forgetWorld(const fs::path& database) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(database.string() + suffix);
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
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
        sample::SampleServer server(content, port, database);
        server.start();
        std::cout << "listening on " << server.baseUrl() << std::endl;
        std::cerr << "sample world: " << database.string() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "tovika_sample_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
