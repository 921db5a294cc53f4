// The layer's record of every window it made: handle, kind, procedure, FLTK widget.
// Internal to the window layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pmwin/pmwin.h"

class Fl_Widget;
class Fl_Window;

enum class WindowKind { frame, client, dialog, entry_field, button, list_box, spin_button };

struct WindowRecord {
    HWND hwnd = NULLHANDLE;
    WindowKind kind = WindowKind::client;
    HWND owner = NULLHANDLE;
    USHORT id = 0;
    ULONG style = 0;
    PFNWP proc = nullptr;
    std::string text;  // window text, code-page-850 bytes
    // The widget that shows this window. Top-level windows (frames, dialogs) own their
    // FLTK window and through it the widgets of their children.
    Fl_Widget* widget = nullptr;
    std::vector<HWND> children;
    // Dialogs.
    ULONG template_id = 0;
    bool dismissed = false;
    ULONG result = 0;
};

// A handle carried as an FLTK callback's user data, and back.
inline void* data_of(HWND hwnd) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(hwnd));
}
inline HWND handle_of(void* data) {
    return static_cast<HWND>(reinterpret_cast<std::uintptr_t>(data));
}

// A new record with a fresh handle; it lives until forget_window.
WindowRecord& create_window(WindowKind kind);
// The record of a handle, or nullptr for one that is unknown or gone.
WindowRecord* find_window(HWND hwnd);
void forget_window(HWND hwnd);

// The top-level FLTK window of a frame or dialog record, or nullptr.
Fl_Window* top_level_window(const WindowRecord& record);
