// The controls a dialog template can hold (entry field, push button, list box, spin
// button): their FLTK widgets and the window procedures that answer their messages.
// Internal to the window layer.
#pragma once
#include <cstddef>
#include <string>

#include "pmwin/dialog_units.h"
#include "pmwin/resource_table.h"
#include "pmwin/window_table.h"

// Makes the control of a template item inside the dialog (whose FLTK window is the
// current group) at the given FLTK rectangle; its handle.
HWND create_control(WindowRecord& dialog, const DialogItem& item, const PixelRect& rect);

// The text the control holds: what was typed into an entry field, the window text of
// the others.
std::string control_text(const WindowRecord& control);

// As much of the text as fits into a buffer of `size` (at least 1) bytes, with a zero
// behind it; the bytes copied.
std::size_t copy_text(const std::string& text, char* buffer, std::size_t size);

// One trace line per control with its rectangle (FLTK pixels inside the dialog) and
// what it shows, for tests that click and check.
void trace_control(const WindowRecord& control);

// The spin button lives in its own file.
Fl_Widget* create_spin_button(const DialogItem& item, const PixelRect& rect);
MRESULT spin_button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
std::string spin_button_trace(const WindowRecord& control);
