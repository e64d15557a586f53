#include "platform/host/SDL.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace host {
namespace {

// The library's file name carries its ABI version, the one the headers describe.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", kLibrary, what);
    std::abort();
}

SDL open() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) fail(dlerror());
    auto find = [library](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        if (!entry) fail(name);
    };
    SDL s{};
    find(s.Init, "SDL_Init");
    find(s.Quit, "SDL_Quit");
    find(s.GetError, "SDL_GetError");
    find(s.free, "SDL_free");
    find(s.SetHint, "SDL_SetHint");
    find(s.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
    find(s.CreateWindow, "SDL_CreateWindow");
    find(s.DestroyWindow, "SDL_DestroyWindow");
    find(s.CreateRenderer, "SDL_CreateRenderer");
    find(s.DestroyRenderer, "SDL_DestroyRenderer");
    find(s.CreateTexture, "SDL_CreateTexture");
    find(s.DestroyTexture, "SDL_DestroyTexture");
    find(s.UpdateTexture, "SDL_UpdateTexture");
    find(s.RenderClear, "SDL_RenderClear");
    find(s.RenderCopy, "SDL_RenderCopy");
    find(s.RenderPresent, "SDL_RenderPresent");
    find(s.StartTextInput, "SDL_StartTextInput");
    find(s.RegisterEvents, "SDL_RegisterEvents");
    find(s.PushEvent, "SDL_PushEvent");
    find(s.PollEvent, "SDL_PollEvent");
    find(s.WaitEvent, "SDL_WaitEvent");
    find(s.WaitEventTimeout, "SDL_WaitEventTimeout");
    find(s.OpenURL, "SDL_OpenURL");
    find(s.HasClipboardText, "SDL_HasClipboardText");
    find(s.GetClipboardText, "SDL_GetClipboardText");
    find(s.SetClipboardText, "SDL_SetClipboardText");
    return s;
}

}  // namespace

const SDL& sdl() {
    static std::once_flag once;
    static SDL library;
    std::call_once(once, [] { library = open(); });
    return library;
}

}  // namespace host
