// The window layer pm-vrz is written against: anchor block, message queue, windows,
// dialogs from templates, controls and message boxes, realised on FLTK 1.3 and X11.
// Names and message values are those the front end's procedures use; the layer itself
// is our own and holds only what the front end needs.
//
// Styles and flags: every one declared here is accepted, but only these change anything:
//   WS_VISIBLE      a frame or dialog is shown, a control is created visible
//   WS_TABSTOP      the Tab key stops at the control
//   FCF_TITLEBAR    a dialog's frame gets its title
//   FCF_MENU        creating the frame fails unless the resources hold the menu (no bar
//                   is drawn: the one frame that asks for it is never shown)
//   BS_DEFAULT      Enter presses the button, unless another push button has the
//                   focus: Enter presses the focused one
//   LS_MULTIPLESEL, LS_EXTENDEDSEL  the list box lets several items be selected
//   LS_HORZSCROLL   the list box scrolls sideways
//   SPBS_JUSTLEFT   the spin button's text stands at the left
//   MB_ICONHAND     the message box shows the critical icon
// As on the desktop, a list box shows whole rows (its height is cut to them), and a
// dialog that holds one can be made larger: the list takes the room. The font follows
// the screen's resolution (Xft.dpi), and so do the dialog units.
// Accepted and ignored: WS_CLIPSIBLINGS, WS_SAVEBITS, WS_GROUP, FS_DLGBORDER,
// CS_SIZEREDRAW, FCF_SYSMENU, FCF_SIZEBORDER, FCF_TASKLIST, ES_AUTOSCROLL and ES_MARGIN
// (an entry field always scrolls and has its margin), BS_PUSHBUTTON (every button is
// one), SPBS_READONLY and SPBS_MASTER (a spin button is always read-only and stands
// alone), MIS_TEXT (menu items are text), MB_OK (a message box has its OK button
// always).
#pragma once
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BOOL = std::uint32_t;
using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PVOID = void*;

// Handles are small numbers handed out by the layer; 0 is no handle.
using LHANDLE = std::uint32_t;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HWND = LHANDLE;
using HMODULE = LHANDLE;

using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
constexpr LHANDLE NULLHANDLE = 0;

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Message parameters carry two 16-bit halves, a 32-bit value or a pointer.
inline MPARAM MPFROMLONG(std::intptr_t l) { return reinterpret_cast<MPARAM>(l); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMSHORT(SHORT s) { return MPFROMLONG(static_cast<USHORT>(s)); }
inline MPARAM MPFROM2SHORT(SHORT low, SHORT high) {
    return MPFROMLONG(static_cast<std::intptr_t>(static_cast<USHORT>(low)) |
                      (static_cast<std::intptr_t>(static_cast<USHORT>(high)) << 16));
}
inline std::intptr_t LONGFROMMP(MPARAM mp) { return reinterpret_cast<std::intptr_t>(mp); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF); }
inline USHORT SHORT2FROMMP(MPARAM mp) {
    return static_cast<USHORT>((LONGFROMMP(mp) >> 16) & 0xFFFF);
}
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline MRESULT MRFROMLONG(std::intptr_t l) { return reinterpret_cast<MRESULT>(l); }
inline USHORT SHORT1FROMMR(MRESULT mr) {
    return static_cast<USHORT>(reinterpret_cast<std::intptr_t>(mr) & 0xFFFF);
}

// Messages.
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ACTIVATE = 0x000D;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_INITDLG = 0x003B;

// WM_COMMAND sources (high half of the second parameter).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_OTHER = 0;

constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

// Queue message.
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
};

// Window position: x, y is the lower-left corner in the parent's coordinates (for a
// top-level window the screen, origin at its lower-left corner).
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;

// Window and frame styles.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG FS_DLGBORDER = 0x00000080;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_TASKLIST = 0x0800;

// Control styles.
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG LS_EXTENDEDSEL = 0x0010;
constexpr ULONG SPBS_READONLY = 0x0002;
constexpr ULONG SPBS_JUSTLEFT = 0x0008;
constexpr ULONG SPBS_MASTER = 0x0010;

// Menu item style.
constexpr ULONG MIS_TEXT = 0x0001;

// List box messages, notifications and item indexes.
constexpr ULONG LM_INSERTITEM = 0x0161;
constexpr ULONG LM_SELECTITEM = 0x0164;
constexpr ULONG LM_QUERYSELECTION = 0x0165;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;
constexpr USHORT LN_ENTER = 5;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_NONE = -1;

// Spin button messages.
constexpr ULONG SPBM_QUERYVALUE = 0x0205;
constexpr ULONG SPBM_SETARRAY = 0x0206;
constexpr USHORT SPBQ_DONOTUPDATE = 3;

// Message box styles and result.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MBID_OK = 1;

// System values.
constexpr LONG SV_CXFULLSCREEN = 36;
constexpr LONG SV_CYFULLSCREEN = 37;

// Anchor block and message queue. WinInitialize opens the display; without one it
// gives NULLHANDLE.
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queue_size);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Message loop. WinGetMsg waits for the next message and gives FALSE for WM_QUIT.
BOOL WinGetMsg(HAB hab, QMSG* msg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* msg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Windows.
BOOL WinRegisterClass(HAB hab, PCSZ class_name, PFNWP proc, ULONG class_style, ULONG window_words);
// The frame and its client; the client receives WM_CREATE before this returns, while
// *client is still NULLHANDLE.
HWND WinCreateStdWindow(HWND parent, ULONG frame_style, ULONG* create_flags, PCSZ class_name,
                        PCSZ title, ULONG client_style, HMODULE resources, ULONG resource_id,
                        HWND* client);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
BOOL WinSetActiveWindow(HWND desktop, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
// Copies at most max_chars - 1 bytes and a terminating zero; the count copied.
LONG WinQueryWindowText(HWND hwnd, LONG max_chars, PCH buffer);
LONG WinQuerySysValue(HWND desktop, LONG index);

// Dialogs from the program's templates (resources 0 = the program file).
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialog_proc, HMODULE resources, ULONG dialog_id,
                PVOID create_params);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A modal box with the text, the caption as title, one OK button and, with
// MB_ICONHAND, the critical icon. Gives MBID_OK.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG window_id, ULONG style);
