/*
 * Installs three window procedures in front of a window's existing one. Each keeps the procedure
 * it replaced in its own named window property, handles its one concern, and passes every other
 * message through PassOn to the saved procedure. Subclass does the swap and stores the previous
 * procedure. PassOn reads it back on each message and drops the property on WM_NCDESTROY, so the
 * property never outlives the window. Only the right-click subclass can be undone, by
 * GiveBackRightClicks with the procedure SwallowRightClicks returned.
 */
#include "playback/player_procedures.h"

#include "platform/window/window.h"

namespace playback {

using namespace win;

namespace {

// Each procedure has its own property name, so a window subclassed by more than one of them keeps
// each saved procedure apart.
constexpr const char* kTrackingProperty = "VerdelPlayerTrackingProc";
constexpr const char* kEraseProperty = "VerdelPlayerEraseProc";
constexpr const char* kRightClickProperty = "VerdelPlayerRightClickProc";

WNDPROC SavedProcedure(HWND window, const char* property) {
    // The property holds the procedure as a HANDLE; the result is null when the property was never
    // set or was removed.
    return reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropA(window, property)));
}

// Puts procedure in front of the window's own one, which is kept in the
// property. Returns the one replaced.
WNDPROC Subclass(HWND window, const char* property, WNDPROC procedure) {
    LONG_PTR previous = SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    // A zero return means the swap failed; no property is written then, so PassOn falls back to
    // DefWindowProcA.
    if (previous != 0) {
        SetPropA(window, property, reinterpret_cast<HANDLE>(previous));
    }
    return reinterpret_cast<WNDPROC>(previous);
}

// Hands the message to the procedure kept in the property; the property
// goes with the window.
LRESULT PassOn(HWND window, const char* property, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = SavedProcedure(window, property);
    // WM_NCDESTROY is the last message a window gets, so the property is removed here. The saved
    // value was read first, so this message still reaches the old procedure.
    if (message == WM_NCDESTROY) {
        RemovePropA(window, property);
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT TrackingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null lParam carries no MINMAXINFO, so the message goes on unchanged to the saved
    // procedure.
    if (message == WM_GETMINMAXINFO && lParam != 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {kMinimumTrackWidth, kMinimumTrackHeight};
        info->ptMaxTrackSize = {kMaximumTrackSize, kMaximumTrackSize};
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return PassOn(window, kTrackingProperty, message, wParam, lParam);
}

LRESULT WithoutEraseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    return PassOn(window, kEraseProperty, message, wParam, lParam);
}

LRESULT RightClickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
        return 0;
    }
    return PassOn(window, kRightClickProperty, message, wParam, lParam);
}

}  // namespace

void SubclassTrackingSizes(HWND window) {
    Subclass(window, kTrackingProperty, &TrackingProc);
}

void SubclassWithoutErase(HWND window) {
    Subclass(window, kEraseProperty, &WithoutEraseProc);
}

WNDPROC SwallowRightClicks(HWND plugin) {
    return Subclass(plugin, kRightClickProperty, &RightClickProc);
}

void GiveBackRightClicks(HWND plugin, WNDPROC procedure) {
    if (!procedure || !IsWindow(plugin)) {
        return;
    }
    // The procedure is put back directly rather than through Subclass, so no property is written,
    // and the one left from SwallowRightClicks is removed by hand.
    SetWindowLongA(plugin, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    RemovePropA(plugin, kRightClickProperty);
}

}  // namespace playback
