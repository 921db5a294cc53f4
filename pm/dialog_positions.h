// Where the two dialogs of pm-vrz stand on the screen, kept in its profile between runs.
#pragma once
#include "pmwin/pmwin.h"

// Lower-left corner of a dialog on the screen, in pixels, and its size (the selection
// dialog can be resized; 0 keeps the template's). Unknown until it is read from the
// profile or the dialog closes: an unknown dialog opens in the middle of the screen.
struct DialogPosition {
    LONG x = 0;
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    bool known = false;
};

extern DialogPosition input_line_position;  // of the search dialog
extern DialogPosition list_box_position;    // of the selection dialog

// Where the dialog now stands on the screen, and its size.
void store_position(HWND dialog, DialogPosition& position);
// Puts the dialog where the position says, or in the middle of the screen while it is
// unknown.
void place_dialog(HWND dialog, const DialogPosition& position);

// Reads both positions from the profile; they stay unknown where it was saved with
// another screen size.
void load_positions();
// Writes the known positions and the screen size to the profile.
void save_positions();
