/*
 * Opens the SDL2 shared library at run time and fills a table of function pointers from it by
 * symbol name. Load does the opening and lookup. SdlLibrary runs Load once and keeps the result in
 * a function-local static, so callers share one table.
 */
#include "platform/display/sdl_library.h"

#include <optional>

#include "platform/kernel/library_symbols.h"

namespace display::detail {
namespace {

using kernel::Resolve;

std::optional<SdlFunctions> Load() {
    return kernel::OpenFunctions<SdlFunctions>(
        "libSDL2-2.0.so.0", [](void* library, SdlFunctions& f) {
            // The && chain stops at the first name that fails to resolve, so the remaining
            // pointers are not looked up and the callback reports failure.
            return Resolve(library, "SDL_SetHint", f.SetHint) &&
                   Resolve(library, "SDL_InitSubSystem", f.InitSubSystem) &&
                   Resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem) &&
                   Resolve(library, "SDL_GetCurrentVideoDriver", f.GetCurrentVideoDriver) &&
                   Resolve(library, "SDL_GetDesktopDisplayMode", f.GetDesktopDisplayMode) &&
                   Resolve(library, "SDL_CreateWindow", f.CreateWindow) &&
                   Resolve(library, "SDL_DestroyWindow", f.DestroyWindow) &&
                   Resolve(library, "SDL_GetWindowID", f.GetWindowID) &&
                   Resolve(library, "SDL_GetWindowWMInfo", f.GetWindowWMInfo) &&
                   Resolve(library, "SDL_GetWindowSurface", f.GetWindowSurface) &&
                   Resolve(library, "SDL_UpdateWindowSurfaceRects", f.UpdateWindowSurfaceRects) &&
                   Resolve(library, "SDL_ConvertPixels", f.ConvertPixels) &&
                   Resolve(library, "SDL_ShowWindow", f.ShowWindow) &&
                   Resolve(library, "SDL_HideWindow", f.HideWindow) &&
                   Resolve(library, "SDL_MinimizeWindow", f.MinimizeWindow) &&
                   Resolve(library, "SDL_RestoreWindow", f.RestoreWindow) &&
                   Resolve(library, "SDL_RaiseWindow", f.RaiseWindow) &&
                   Resolve(library, "SDL_SetWindowTitle", f.SetWindowTitle) &&
                   Resolve(library, "SDL_SetWindowSize", f.SetWindowSize) &&
                   Resolve(library, "SDL_SetWindowPosition", f.SetWindowPosition) &&
                   Resolve(library, "SDL_SetWindowAlwaysOnTop", f.SetWindowAlwaysOnTop) &&
                   Resolve(library, "SDL_SetWindowInputFocus", f.SetWindowInputFocus) &&
                   Resolve(library, "SDL_GetKeyboardFocus", f.GetKeyboardFocus) &&
                   Resolve(library, "SDL_CaptureMouse", f.CaptureMouse) &&
                   Resolve(library, "SDL_ShowCursor", f.ShowCursor) &&
                   Resolve(library, "SDL_StartTextInput", f.StartTextInput) &&
                   Resolve(library, "SDL_EventState", f.EventState) &&
                   Resolve(library, "SDL_PollEvent", f.PollEvent);
        });
}

}  // namespace

const SdlFunctions* SdlLibrary() {
    // C++ initialises a function-local static once, even when several threads make the first call
    // together; the others wait for that one Load. A failed load is kept too, so later calls
    // return null without trying to open the library again.
    static const std::optional<SdlFunctions> functions = Load();
    // The pointer refers into the static, so it stays valid for the rest of the program.
    return functions ? &*functions : nullptr;
}

}  // namespace display::detail
