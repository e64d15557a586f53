/*
 * Puts wrappers in front of pango_layout_set_text and setlocale that record calls made on threads
 * other than the one that built the OffThreadTextCalls, then pass each call on to the library's
 * own function. All state lives in one process-wide Recording guarded by its mutex. Construction
 * sets the owner and clears what was recorded; destruction clears the owner so later calls go
 * unrecorded. Each recorded call notifies the condition variable that waitForText sleeps on.
 */
#include "tests/platform/gfx/OffThreadTextCalls.h"

#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {
namespace {

struct Recording {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::thread::id> owner;
    std::vector<std::string> texts;
    size_t localeReads = 0;
};

Recording& recording() {
    static auto* r = new Recording;  // never destroyed: calls may come during the exit
    return *r;
}

// Runs the step with the recording locked when one is on and the call comes from another thread.
template <class Step>
void recordOffThread(Step step) {
    Recording& r = recording();
    std::lock_guard lock(r.mutex);
    // With no recording on, nothing is kept, and calls on the owner's own thread are skipped as
    // well.
    if (!r.owner || *r.owner == std::this_thread::get_id()) return;
    step(r);
    r.changed.notify_all();
}

template <class Function>
Function next(const char* name) {
    // RTLD_NEXT finds the next definition after this program's, so the library's function is
    // called rather than this wrapper again.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

OffThreadTextCalls::OffThreadTextCalls() {
    Recording& r = recording();
    std::lock_guard lock(r.mutex);
    r.owner = std::this_thread::get_id();
    r.texts.clear();
    r.localeReads = 0;
}

OffThreadTextCalls::~OffThreadTextCalls() {
    std::lock_guard lock(recording().mutex);
    recording().owner.reset();
}

std::vector<std::string> OffThreadTextCalls::laidOutTexts() const {
    std::lock_guard lock(recording().mutex);
    return recording().texts;
}

size_t OffThreadTextCalls::laidOutCount(const std::string& text) const {
    std::lock_guard lock(recording().mutex);
    return size_t(std::count(recording().texts.begin(), recording().texts.end(), text));
}

size_t OffThreadTextCalls::localeReads() const {
    std::lock_guard lock(recording().mutex);
    return recording().localeReads;
}

bool OffThreadTextCalls::waitForText(const std::string& text, size_t count) const {
    Recording& r = recording();
    std::unique_lock lock(r.mutex);
    // The predicate recounts on every wakeup, so a count already reached returns true at once.
    return r.changed.wait_until(
        lock, deadline_, [&] { return size_t(std::count(r.texts.begin(), r.texts.end(), text)) >= count; });
}

}  // namespace testsupport

extern "C" {

void pango_layout_set_text(void* layout, const char* text, int length) {
    static const auto real = testsupport::next<void (*)(void*, const char*, int)>("pango_layout_set_text");
    if (text) {
        testsupport::recordOffThread([&](testsupport::Recording& r) {
            // A negative length means the text runs to its terminating NUL; otherwise only length
            // bytes are kept.
            r.texts.emplace_back(text, length < 0 ? std::strlen(text) : size_t(length));
        });
    }
    real(layout, text, length);
}

char* setlocale(int category, const char* locale) noexcept {
    static const auto real = testsupport::next<char* (*)(int, const char*)>("setlocale");
    // Only a null locale is counted, since that call reads the current setting instead of changing
    // it.
    if (!locale) testsupport::recordOffThread([](testsupport::Recording& r) { ++r.localeReads; });
    return real(category, locale);
}

}  // extern "C"
