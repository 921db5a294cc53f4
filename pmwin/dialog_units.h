// Dialog units and the two screen coordinate systems: PM positions count up from the
// lower-left corner, FLTK and X11 count down from the upper-left corner.
#pragma once

// Pixels per dialog unit: a quarter of the dialog font's average character width
// across, an eighth of its character height up.
struct DialogUnits {
    double x = 2.0;
    double y = 2.0;
};

DialogUnits dialog_units_for_font(double average_char_width, double char_height);

// A rectangle in FLTK terms: x, y of the upper-left corner inside the parent.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A template rectangle (dialog units, origin lower left of a parent that is
// parent_height pixels high) in FLTK terms. Edges are rounded, not sizes, so that
// controls that touch in the template touch on the screen.
PixelRect dialog_rect_to_pixels(const DialogUnits& units, int x, int y, int cx, int cy,
                                int parent_height);

// The top edge (FLTK y) of a window h pixels high whose lower-left corner is at PM
// height y on a screen screen_height pixels high, and the way back.
int fltk_top_from_pm_y(int screen_height, int pm_y, int h);
int pm_y_from_fltk_top(int screen_height, int fltk_y, int h);
