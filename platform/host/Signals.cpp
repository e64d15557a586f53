/*
 * Turns SIGINT and SIGTERM into a call of requestQuit. The handler writes one byte to a pipe, and
 * a detached thread blocked on the pipe's read end makes the call.
 */
#include "platform/host/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/host/Host.h"

namespace host {
namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = write(signalPipe[1], &byte, 1);
}

}  // namespace

void quitOnSignals() {
    // A second call finds the pipe already open and returns, so the handlers and the thread are
    // set up once.
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::thread([] {
        char byte;
        while (read(signalPipe[0], &byte, 1) < 0) {
        }
        requestQuit();
    }).detach();
}

}  // namespace host
