// The selection dialog: every result in a multiple-selection list, a view to choose,
// and each selected directory opened as a folder in that view.
#include "pm/selection_dialog.h"

#include <string>

#include "pm/dialog_positions.h"
#include "pm/pm_state.h"
#include "pm/resources.h"
#include "pmwin/wps_objects.h"

namespace {

const char* view_texts[4] = {"DEFAULT", "ICON", "TREE", "DETAILS"};

void fill_dialog(HWND dialog) {
    place_dialog(dialog, list_box_position);
    open_dialog = dialog;
    const HWND list = WinWindowFromID(dialog, ID_SELECTION_LIST);
    const HWND spin = WinWindowFromID(dialog, ID_VIEW_SPIN);
    // The list keeps the order of the results file.
    while (!results_stream.at_end()) {
        auto line = results_stream.read_line(result_line_chars);
        if (!line) break;
        cut_at_line_feed(*line);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line->c_str()));
    }
    WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(view_texts), MPFROMLONG(4));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
}

// Opens each selected directory as a folder in the chosen view, and notes where the
// dialog stood.
void open_selected(HWND dialog) {
    char setup[20] = "OPEN=";
    HOBJECT object = NULLHANDLE;
    const HWND list = WinWindowFromID(dialog, ID_SELECTION_LIST);
    const HWND spin = WinWindowFromID(dialog, ID_VIEW_SPIN);
    WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(setup + 5), MPFROM2SHORT(8, SPBQ_DONOTUPDATE));
    // Selected items from the top down; the last found folder is asked a second time.
    SHORT index = LIT_FIRST;
    while (true) {
        index = static_cast<SHORT>(
            SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(index), nullptr)));
        if (index == LIT_NONE) break;
        char item[result_line_chars + 1];
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, static_cast<SHORT>(sizeof item)),
                   MPFROMP(item));
        search_text = item;
        if (!search_text.empty()) {
            object = WinQueryObject(search_text.c_str());
            WinSetObjectData(object, setup);
        }
    }
    if (object != NULLHANDLE) WinSetObjectData(object, setup);
    store_position(dialog, list_box_position);
}

void confirm(HWND dialog) {
    open_selected(dialog);
    open_dialog = NULLHANDLE;
    WinDismissDlg(dialog, TRUE);
}

}  // namespace

MRESULT selection_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        fill_dialog(hwnd);
        return nullptr;
    case WM_CONTROL:
        // A double click or Enter in the list confirms, as OK does.
        if (SHORT1FROMMP(mp1) == ID_SELECTION_LIST && SHORT2FROMMP(mp1) == LN_ENTER) confirm(hwnd);
        return nullptr;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            confirm(hwnd);
            return nullptr;
        case DID_CANCEL:
            store_position(hwnd, list_box_position);
            open_dialog = NULLHANDLE;
            WinDismissDlg(hwnd, TRUE);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
