// Dialog units and the conversion between PM and FLTK coordinates.
#include "pmwin/dialog_units.h"

#include <cmath>

// Scales template rectangles to pixels and flips vertical positions between PM's and FLTK's axes;
// the two flips use the same subtraction, so each undoes the other.
DialogUnits dialog_units_for_font(double average_char_width, double char_height) {
    return {average_char_width / 4.0, char_height / 8.0};
}

PixelRect dialog_rect_to_pixels(const DialogUnits& units, int x, int y, int cx, int cy,
                                int parent_height) {
    // At 1.5 pixels per unit, x 1 and cx 1 give edges 2 and 3, so a neighbour at x 2 starts
    // exactly there.
    const int left = static_cast<int>(std::lround(x * units.x));
    const int right = static_cast<int>(std::lround((x + cx) * units.x));
    const int bottom = static_cast<int>(std::lround(y * units.y));
    const int top = static_cast<int>(std::lround((y + cy) * units.y));
    return {left, parent_height - top, right - left, top - bottom};
}

int fltk_top_from_pm_y(int screen_height, int pm_y, int h) { return screen_height - pm_y - h; }

int pm_y_from_fltk_top(int screen_height, int fltk_y, int h) { return screen_height - fltk_y - h; }
