// Where the two dialogs stand on the screen: placing them, and keeping their places in the
// profile for the next run.
#include "pm/dialog_positions.h"

#include "pm/pm_state.h"
#include "pmwin/profile.h"

// Keeps the places of the two dialogs in a pair of globals that live between the screen and the
// profile. load_positions fills them, place_dialog applies one to a window, store_position takes
// the window's present place back, and save_positions writes them out. The known flag links these
// steps: it decides between the stored place and the middle of the screen, and whether a position
// is written at all. Both profile functions need anchor_block and profile_file_name to be set
// beforehand.
DialogPosition input_line_position;
DialogPosition list_box_position;

namespace {

// The value starts as the fallback, which is what comes back when the query stores nothing.
// present lets a caller tell a stored 0 from a missing key.
LONG query_long(HINI profile, PCSZ application, PCSZ key, LONG fallback, bool* present = nullptr) {
    LONG value = fallback;
    ULONG length = sizeof value;
    const bool found = PrfQueryProfileData(profile, application, key, &value, &length) != FALSE;
    if (present) *present = found;
    return value;
}

void write_long(HINI profile, PCSZ application, PCSZ key, LONG value) {
    PrfWriteProfileData(profile, application, key, &value, sizeof value);
}

}  // namespace

void store_position(HWND dialog, DialogPosition& position) {
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    // Setting known here is what makes save_positions write this dialog, even if it had opened in
    // the middle.
    position = {swp.x, swp.y, swp.cx, swp.cy, true};
}

void place_dialog(HWND dialog, const DialogPosition& position) {
    if (position.known) {
        // Without SWP_SIZE the cx and cy passed below are ignored, so a position with no stored
        // size only moves the dialog.
        const ULONG size = position.cx > 0 && position.cy > 0 ? SWP_SIZE : 0;
        WinSetWindowPos(dialog, HWND_TOP, position.x, position.y, position.cx, position.cy,
                        SWP_MOVE | size);
        return;
    }
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    // The size is read first because centring needs it: a dialog 400 wide on a screen of 1920 goes
    // to x = (1920 - 400) / 2 = 760.
    WinSetWindowPos(dialog, HWND_TOP,
                    (WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN) - swp.cx) / 2,
                    (WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN) - swp.cy) / 2, 0, 0, SWP_MOVE);
}

void load_positions() {
    // Without a profile, or one of another screen size, the dialogs open in the middle.
    input_line_position = list_box_position = {};
    const HINI profile = PrfOpenProfile(anchor_block, profile_file_name.c_str());
    if (!profile) return;
    bool have_cx = false, have_cy = false;
    const LONG cx = query_long(profile, "System", "CX", 0, &have_cx);
    const LONG cy = query_long(profile, "System", "CY", 0, &have_cy);
    // Positions belong to the screen size they were saved with.
    if (have_cx && have_cy && cx == WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN) &&
        cy == WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)) {
        bool have_x = false, have_y = false;
        input_line_position.x = query_long(profile, "InputLine", "WinXpos", 0, &have_x);
        input_line_position.y = query_long(profile, "InputLine", "WinYpos", 0, &have_y);
        // Worked out before have_x and have_y are used again for the list box. One coordinate
        // alone is not enough to make a position known.
        input_line_position.known = have_x && have_y;
        list_box_position.x = query_long(profile, "ListBox", "WinXpos", 0, &have_x);
        list_box_position.y = query_long(profile, "ListBox", "WinYpos", 0, &have_y);
        list_box_position.known = have_x && have_y;
        // A missing size reads as 0 and leaves known as it is; place_dialog then keeps the
        // dialog's own size.
        list_box_position.cx = query_long(profile, "ListBox", "WinCx", 0);
        list_box_position.cy = query_long(profile, "ListBox", "WinCy", 0);
    }
    PrfCloseProfile(profile);
}

void save_positions() {
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN);
    const HINI profile = PrfOpenProfile(anchor_block, profile_file_name.c_str());
    if (!profile) return;
    // A dialog that was never placed has no position to keep: it opens in the middle.
    if (input_line_position.known) {
        write_long(profile, "InputLine", "WinXpos", input_line_position.x);
        write_long(profile, "InputLine", "WinYpos", input_line_position.y);
    }
    if (list_box_position.known) {
        write_long(profile, "ListBox", "WinXpos", list_box_position.x);
        write_long(profile, "ListBox", "WinYpos", list_box_position.y);
        write_long(profile, "ListBox", "WinCx", list_box_position.cx);
        write_long(profile, "ListBox", "WinCy", list_box_position.cy);
    }
    write_long(profile, "System", "CX", cx);
    write_long(profile, "System", "CY", cy);
    PrfCloseProfile(profile);
}
