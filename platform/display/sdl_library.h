#pragma once
// SDL2, opened by the display's video thread instead of by the dynamic
// loader at start-up. SDL brings some thirty-five libraries (sound, Wayland,
// D-Bus, compression) whose loading would cost the window thread several
// milliseconds before main; opened on the video thread, it happens beside
// the program's first steps. SDL's headers still give the types and
// constants; the functions are reached through this table.
#include <SDL.h>
#include <SDL_syswm.h>

namespace display::detail {

struct SdlFunctions {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_GetDesktopDisplayMode) GetDesktopDisplayMode;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_GetWindowID) GetWindowID;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo;
    decltype(&SDL_GetWindowSurface) GetWindowSurface;
    decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
    decltype(&SDL_ConvertPixels) ConvertPixels;
    decltype(&SDL_ShowWindow) ShowWindow;
    decltype(&SDL_HideWindow) HideWindow;
    decltype(&SDL_MinimizeWindow) MinimizeWindow;
    decltype(&SDL_RestoreWindow) RestoreWindow;
    decltype(&SDL_RaiseWindow) RaiseWindow;
    decltype(&SDL_SetWindowTitle) SetWindowTitle;
    decltype(&SDL_SetWindowSize) SetWindowSize;
    decltype(&SDL_SetWindowPosition) SetWindowPosition;
    decltype(&SDL_SetWindowAlwaysOnTop) SetWindowAlwaysOnTop;
    decltype(&SDL_SetWindowInputFocus) SetWindowInputFocus;
    decltype(&SDL_GetKeyboardFocus) GetKeyboardFocus;
    decltype(&SDL_CaptureMouse) CaptureMouse;
    decltype(&SDL_ShowCursor) ShowCursor;
    decltype(&SDL_StartTextInput) StartTextInput;
    decltype(&SDL_EventState) EventState;
    decltype(&SDL_PollEvent) PollEvent;
};

// The library's functions. The first call, from whichever thread, opens
// libSDL2-2.0.so.0; every later call returns the same table. Null when the
// library cannot be opened or lacks one of the functions: then there is no
// display.
const SdlFunctions* SdlLibrary();

}  // namespace display::detail
