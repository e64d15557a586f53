// tovika_sample_server [--port N] [--content DIR]: the sample API server on 127.0.0.1.

#include <signal.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tools/sample_server/SampleServer.h"

namespace {

int usage() {
    std::cerr << "usage: tovika_sample_server [--port N] [--content DIR]" << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string content = TOVIKA_SAMPLE_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        if (arg == "--port") {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) return usage();
            port = static_cast<int>(value);
        } else if (arg == "--content") {
            content = argv[++i];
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
        sample::SampleServer server(content, port);
        server.start();
        std::cout << "listening on " << server.baseUrl() << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& e) {
        std::cerr << "tovika_sample_server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
