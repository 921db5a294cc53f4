// The resources of pm-vrz: menu 1000 and dialogs 1 and 2, in dialog units with the
// origin at the lower-left corner.
#include "pm/resources.h"

#include <iterator>

#include "pm/program_icon.h"
#include "pmwin/resource_table.h"

namespace {

constexpr ULONG dialog_frame_style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;

// The frame comes first, then its controls. As y grows upwards, the buttons at 2 stand below the
// entry field at 21. BS_DEFAULT on OK lets Enter in the entry field press it.
const DialogItem search_dialog[] = {
    {WC_FRAME, ID_SEARCH_FRAME, 33, 78, 125, 35, dialog_frame_style, FCF_TITLEBAR, "VRZ-Eingabe"},
    {WC_ENTRYFIELD, ID_SEARCH_ENTRY, 9, 21, 107, 10,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN | ES_AUTOSCROLL, 0, ""},
    {WC_BUTTON, DID_OK, 5, 2, 51, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 0,
     "OK"},
    {WC_BUTTON, DID_CANCEL, 69, 2, 51, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, "Cancel"},
};

// With both selection styles set, selection_mode() takes the extended one. The list and the views
// of the spin button are empty here; fill_dialog() fills them on WM_INITDLG.
const DialogItem selection_dialog[] = {
    {WC_FRAME, ID_SELECTION_FRAME, 17, 53, 276, 95, dialog_frame_style, FCF_TITLEBAR,
     "VRZ-Auswahl"},
    {WC_LISTBOX, ID_SELECTION_LIST, 5, 19, 267, 74,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL, 0, "LB"},
    {WC_BUTTON, DID_OK, 4, 1, 51, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 0,
     "OK"},
    {WC_BUTTON, DID_CANCEL, 68, 1, 51, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, "Cancel"},
    {WC_SPINBUTTON, ID_VIEW_SPIN, 135, 2, 75, 12,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_MASTER | SPBS_READONLY | SPBS_JUSTLEFT, 0, "SB"},
};

// WinDlgBox is given these ids, so each must stay paired with its own items.
const DialogTemplate dialogs[] = {
    {DLG_SEARCH, search_dialog, std::size(search_dialog)},
    {DLG_SELECTION, selection_dialog, std::size(selection_dialog)},
};

// One action-bar item without a pull-down; nothing acts on it.
const MenuItem main_menu[] = {
    {IDM_QUIT, MIS_TEXT, 0, "~Quit"},
};

// Goes by the same id that run_window() passes to WinCreateStdWindow along with FCF_MENU.
const MenuTemplate menus[] = {
    {ID_MAIN_WINDOW, main_menu, std::size(main_menu)},
};

}  // namespace

// Holds pointers to the arrays above, which live as long as the program.
const ResourceTable program_resources = {dialogs, std::size(dialogs), menus, std::size(menus),
                                         paint_program_icon};
