/*
 * Opens the library with all symbols bound at load and kept local, and aborts, printing the
 * library name with the loader's message or the missing symbol, on any failure.
 */
#include "platform/base/RuntimeLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace base {
namespace {

[[noreturn]] void fail(const char* file, const char* what) {
    std::fprintf(stderr, "%s: %s\n", file, what);
    std::abort();
}

}  // namespace

RuntimeLibrary::RuntimeLibrary(const char* file) : file_(file), handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) fail(file_, dlerror());
}

void* RuntimeLibrary::symbol(const char* name) const {
    void* entry = dlsym(handle_, name);
    if (!entry) fail(file_, name);
    return entry;
}

}  // namespace base
