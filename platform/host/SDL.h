#pragma once

#include <SDL.h>

// SDL_syswm.h brings the window systems' headers and their macros: only where it is needed.
struct SDL_SysWMinfo;

namespace host {

// SDL's entry points, from the library opened while the program runs rather than loaded with it: SDL and
// the three dozen libraries it needs in turn (audio, X11, Wayland) would otherwise all be loaded before
// main, ahead of the start-up work that does not need them.
struct SDL {
    decltype(&::SDL_Init) Init;
    decltype(&::SDL_Quit) Quit;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_free) free;
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&::SDL_CreateWindow) CreateWindow;
    decltype(&::SDL_DestroyWindow) DestroyWindow;
    decltype(&::SDL_GetWindowSize) GetWindowSize;
    decltype(&::SDL_CreateRenderer) CreateRenderer;
    decltype(&::SDL_DestroyRenderer) DestroyRenderer;
    decltype(&::SDL_GetRendererOutputSize) GetRendererOutputSize;
    decltype(&::SDL_CreateTexture) CreateTexture;
    decltype(&::SDL_DestroyTexture) DestroyTexture;
    decltype(&::SDL_UpdateTexture) UpdateTexture;
    decltype(&::SDL_RenderClear) RenderClear;
    decltype(&::SDL_RenderCopy) RenderCopy;
    decltype(&::SDL_RenderPresent) RenderPresent;
    decltype(&::SDL_StartTextInput) StartTextInput;
    decltype(&::SDL_StopTextInput) StopTextInput;
    decltype(&::SDL_IsTextInputActive) IsTextInputActive;
    decltype(&::SDL_SetTextInputRect) SetTextInputRect;
    decltype(&::SDL_PollEvent) PollEvent;
    decltype(&::SDL_EventState) EventState;
    decltype(&::SDL_GetTicks) GetTicks;
    SDL_bool (*GetWindowWMInfo)(SDL_Window*, ::SDL_SysWMinfo*);
    decltype(&::SDL_OpenURL) OpenURL;
    decltype(&::SDL_HasClipboardText) HasClipboardText;
    decltype(&::SDL_GetClipboardText) GetClipboardText;
    decltype(&::SDL_SetClipboardText) SetClipboardText;
};

// The library, opened by the first call; a call while another thread opens it waits for that one.
const SDL& sdl();

}  // namespace host
