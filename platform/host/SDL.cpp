/*
 * Opens the SDL library by name at first use and fills a table with its entry points, one lookup
 * per symbol. sdl() keeps that filled table in a function-local static for the rest of the run.
 */
#include "platform/host/SDL.h"

#include "platform/base/RuntimeLibrary.h"

namespace host {
namespace {

SDL open() {
    const base::RuntimeLibrary library("libSDL2-2.0.so.0");
    // Value-initialised: every pointer starts null, so a member with no find call below stays null
    // rather than holding garbage.
    SDL s{};
    library.find(s.Init, "SDL_Init");
    library.find(s.Quit, "SDL_Quit");
    library.find(s.GetError, "SDL_GetError");
    library.find(s.free, "SDL_free");
    library.find(s.SetHint, "SDL_SetHint");
    library.find(s.GetDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
    library.find(s.CreateWindow, "SDL_CreateWindow");
    library.find(s.DestroyWindow, "SDL_DestroyWindow");
    library.find(s.GetWindowSize, "SDL_GetWindowSize");
    library.find(s.CreateRenderer, "SDL_CreateRenderer");
    library.find(s.DestroyRenderer, "SDL_DestroyRenderer");
    library.find(s.GetRendererOutputSize, "SDL_GetRendererOutputSize");
    library.find(s.CreateTexture, "SDL_CreateTexture");
    library.find(s.DestroyTexture, "SDL_DestroyTexture");
    library.find(s.UpdateTexture, "SDL_UpdateTexture");
    library.find(s.RenderClear, "SDL_RenderClear");
    library.find(s.RenderCopy, "SDL_RenderCopy");
    library.find(s.RenderPresent, "SDL_RenderPresent");
    library.find(s.StartTextInput, "SDL_StartTextInput");
    library.find(s.StopTextInput, "SDL_StopTextInput");
    library.find(s.IsTextInputActive, "SDL_IsTextInputActive");
    library.find(s.SetTextInputRect, "SDL_SetTextInputRect");
    library.find(s.PollEvent, "SDL_PollEvent");
    library.find(s.EventState, "SDL_EventState");
    library.find(s.GetTicks, "SDL_GetTicks");
    // Its type is written out in SDL.h rather than taken with decltype, so the header needs only
    // the forward-declared SDL_SysWMinfo and not SDL_syswm.h.
    library.find(s.GetWindowWMInfo, "SDL_GetWindowWMInfo");
    library.find(s.OpenURL, "SDL_OpenURL");
    library.find(s.HasClipboardText, "SDL_HasClipboardText");
    library.find(s.GetClipboardText, "SDL_GetClipboardText");
    library.find(s.SetClipboardText, "SDL_SetClipboardText");
    return s;
}

}  // namespace

const SDL& sdl() {
    static const SDL library = open();  // a second caller waits while the first opens it
    return library;
}

}  // namespace host
