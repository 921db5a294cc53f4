// Anchor block, the one message queue and the message loop over FLTK's event wait.
#include <FL/Fl.H>

#include <deque>

#include "pmwin/display.h"
#include "pmwin/pmwin.h"
#include "pmwin/window_table.h"

namespace {

constexpr HAB the_anchor_block = 1;
constexpr HMQ the_queue = 1;
bool initialized = false;
bool queue_exists = false;
std::deque<QMSG> queue;

}  // namespace

HAB WinInitialize(ULONG) {
    if (!open_display()) return NULLHANDLE;
    initialized = true;
    return the_anchor_block;
}

BOOL WinTerminate(HAB hab) {
    if (hab != the_anchor_block || !initialized) return FALSE;
    initialized = false;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    if (hab != the_anchor_block || !initialized || queue_exists) return NULLHANDLE;
    queue_exists = true;
    return the_queue;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    if (hmq != the_queue || !queue_exists) return FALSE;
    queue_exists = false;
    queue.clear();
    return TRUE;
}

BOOL WinGetMsg(HAB, QMSG* msg, HWND, ULONG, ULONG) {
    // FLTK callbacks run inside the wait and post what the user did; the queue is
    // looked at again after every batch of events.
    while (queue.empty()) Fl::wait(1e20);
    *msg = queue.front();
    queue.pop_front();
    return msg->msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* msg) {
    return WinSendMsg(msg->hwnd, msg->msg, msg->mp1, msg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!queue_exists) return FALSE;
    if (hwnd != NULLHANDLE && !find_window(hwnd)) return FALSE;
    queue.push_back({hwnd, msg, mp1, mp2, 0});
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    WindowRecord* record = find_window(hwnd);
    if (!record || !record->proc) return nullptr;
    return record->proc(hwnd, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    // Closing a window by default ends the application's message loop.
    if (msg == WM_CLOSE) WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    return nullptr;
}
