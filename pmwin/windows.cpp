// Window classes, the standard frame window with its client, positions and the few
// queries the front end makes of windows.
#include <FL/Fl_Double_Window.H>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/output.h"
#include "pmwin/controls.h"
#include "pmwin/dialog_units.h"
#include "pmwin/display.h"
#include "pmwin/pmwin.h"
#include "pmwin/resource_table.h"
#include "pmwin/window_table.h"

namespace {

// The window procedure of each registered class.
std::map<std::string, PFNWP>& window_classes() {
    static std::map<std::string, PFNWP> classes;
    return classes;
}

constexpr USHORT FID_CLIENT = 0x8008;

// The frame passes what happens to it on to its client, as PM's frame does.
MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Only these two messages are handed on, and the client's answer becomes the frame's own. A
    // frame whose client is already gone falls through to the default procedure.
    if (msg == WM_CLOSE || msg == WM_COMMAND) {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client) return WinSendMsg(client, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// With this callback set, FLTK no longer hides the window itself when the user closes it, so it
// stays up until a window procedure acts on WM_CLOSE.
void frame_closed(Fl_Widget*, void* data) {
    WinSendMsg(handle_of(data), WM_CLOSE, nullptr, nullptr);
}

void destroy_record(HWND hwnd) {
    WindowRecord* record = find_window(hwnd);
    if (!record) return;
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    // Looked up a second time because the procedure may destroy this very window while it handles
    // WM_DESTROY, which would leave the first pointer dangling.
    record = find_window(hwnd);
    if (!record) return;
    // Children go while the parent's record still exists. The recursive call erases the child's
    // record but leaves this list alone, so the loop stays valid.
    for (HWND child : record->children) destroy_record(child);
    // A top-level window owns the widgets of its children.
    if (Fl_Window* window = top_level_window(*record)) {
        window->hide();
        delete window;
    }
    forget_window(hwnd);
}

}  // namespace

BOOL WinRegisterClass(HAB, PCSZ class_name, PFNWP proc, ULONG, ULONG window_words) {
    // Window words are not kept, so a class asking for them is refused. Registering a name again
    // replaces its procedure for later windows only, since each record holds its own copy.
    if (!class_name || !proc || window_words != 0) return FALSE;
    window_classes()[class_name] = proc;
    return TRUE;
}

HWND WinCreateStdWindow(HWND parent, ULONG frame_style, ULONG* create_flags, PCSZ class_name,
                        PCSZ title, ULONG, HMODULE resources, ULONG resource_id, HWND* client) {
    if (parent != HWND_DESKTOP || !class_name) return NULLHANDLE;
    auto cls = window_classes().find(class_name);
    if (cls == window_classes().end()) return NULLHANDLE;
    // The menu must exist, as PM asks; no bar is built, since the frame is never shown.
    const ULONG flags = create_flags ? *create_flags : 0;
    if ((flags & FCF_MENU) && !find_menu_template(resources, resource_id)) return NULLHANDLE;

    WindowRecord& frame = create_window(WindowKind::frame);
    // The handles are kept apart from the records because WM_CREATE runs client code, after which
    // only the handles are used to reach the records.
    const HWND frame_handle = frame.hwnd;
    frame.style = frame_style;
    frame.text = title ? title : "";
    frame.proc = frame_proc;
    auto* window = new Fl_Double_Window(400, 200);
    // copy_label makes FLTK keep its own copy, as the converted string is gone at the end of this
    // statement.
    window->copy_label(platform::cp850_for_display(frame.text).c_str());
    window->callback(frame_closed, data_of(frame_handle));
    // An FLTK window becomes the current group when constructed; without end(), widgets created
    // later would land inside it.
    window->end();
    frame.widget = window;

    WindowRecord& client_record = create_window(WindowKind::client);
    const HWND client_handle = client_record.hwnd;
    client_record.owner = frame_handle;
    client_record.id = FID_CLIENT;
    client_record.proc = cls->second;
    // The client gets no widget here, so it has no position to query and cannot be shown or moved
    // by itself.
    frame.children.push_back(client_handle);

    // The client's creation message; a non-zero answer refuses the creation.
    if (WinSendMsg(client_handle, WM_CREATE, nullptr, nullptr) != nullptr) {
        // Destroying the frame takes the client along, so a client that refused creation still
        // gets WM_DESTROY. The caller's client variable stays unwritten.
        destroy_record(frame_handle);
        return NULLHANDLE;
    }
    if (frame_style & WS_VISIBLE) window->show();
    if (client) *client = client_handle;
    return frame_handle;
}

BOOL WinDestroyWindow(HWND hwnd) {
    if (!find_window(hwnd)) return FALSE;
    destroy_record(hwnd);
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
    WindowRecord* record = find_window(hwnd);
    Fl_Window* window = record ? top_level_window(*record) : nullptr;
    if (!window) return FALSE;
    // Size comes before position because PM's y is the bottom edge and the conversion needs the
    // final height. On a screen 1080 high, y = 100 with a new height of 200 gives top 780; an old
    // height of 300 would give 680.
    if (flags & SWP_SIZE) window->size(cx, cy);
    if (flags & SWP_MOVE) window->position(x, fltk_top_from_pm_y(screen_height(), y, window->h()));
    if (flags & SWP_HIDE) window->hide();
    if (flags & SWP_SHOW) window->show();
    // Raising or activating a shown window: FLTK's show() does both.
    if (window->shown() && (((flags & SWP_ZORDER) && behind == HWND_TOP) || (flags & SWP_ACTIVATE)))
        window->show();
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
    WindowRecord* record = find_window(hwnd);
    if (!record || !record->widget || !swp) return FALSE;
    Fl_Widget* widget = record->widget;
    swp->hwnd = hwnd;
    // A fixed value, not the window's real place in the stacking order.
    swp->hwndInsertBehind = HWND_TOP;
    swp->cx = widget->w();
    swp->cy = widget->h();
    swp->x = widget->x();
    if (Fl_Window* window = top_level_window(*record)) {
        swp->y = pm_y_from_fltk_top(screen_height(), window->y(), window->h());
        swp->fl = window->shown() ? SWP_SHOW : SWP_HIDE;
    } else {
        // A control: inside its dialog, whose widgets count from the window's corner.
        const Fl_Window* parent = widget->window();
        swp->y = parent ? pm_y_from_fltk_top(parent->h(), widget->y(), widget->h()) : 0;
        swp->fl = widget->visible() ? SWP_SHOW : SWP_HIDE;
    }
    return TRUE;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    WindowRecord* record = find_window(hwnd);
    Fl_Window* window = record ? top_level_window(*record) : nullptr;
    // A hidden window is refused, since show() would make it appear rather than just activate it.
    if (!window || !window->shown()) return FALSE;
    window->show();
    return TRUE;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
    WindowRecord* record = find_window(parent);
    if (!record) return NULLHANDLE;
    // The list can still hold handles of children destroyed on their own; find_window gives null
    // for them and they are skipped.
    for (HWND child : record->children)
        if (WindowRecord* c = find_window(child); c && c->id == id) return child;
    return NULLHANDLE;
}

LONG WinQueryWindowText(HWND hwnd, LONG max_chars, PCH buffer) {
    WindowRecord* record = find_window(hwnd);
    // The length is checked before the cast below, which would turn a negative one into a huge
    // size.
    if (!record || !buffer || max_chars <= 0) return 0;
    return static_cast<LONG>(
        copy_text(control_text(*record), buffer, static_cast<std::size_t>(max_chars)));
}

LONG WinQuerySysValue(HWND, LONG index) {
    int width = 0, height = 0;
    // These are the work area's sizes, whereas window positions are reckoned from screen_height().
    work_area(width, height);
    if (index == SV_CXFULLSCREEN) return width;
    if (index == SV_CYFULLSCREEN) return height;
    return 0;
}
