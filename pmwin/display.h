// The X display as the window layer uses it: opened once, its size, and the font that
// dialogs, controls and message boxes are drawn in (which fixes the dialog unit).
#pragma once
#include <FL/Enumerations.H>

#include "pmwin/dialog_units.h"

constexpr Fl_Font dialog_font = FL_HELVETICA;

// The screen's resolution as the desktop states it (the X resource Xft.dpi), 96 where
// it states none.
double screen_dpi();
// 13 pixels at 96 dpi, in proportion at other resolutions.
Fl_Fontsize dialog_font_size();
// Pixels for a length that is `pixels` at 96 dpi.
int scaled(int pixels);

// Opens the display named by DISPLAY; false when there is none.
bool open_display();
// The whole screen (the X root window), which is PM's desktop.
int screen_width();
int screen_height();
// The area a maximised window may take (without panels), or the whole screen.
void work_area(int& width, int& height);
// Measured from the dialog font once the display is open.
DialogUnits dialog_units();
