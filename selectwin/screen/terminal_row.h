// What a terminal is sent to show one line of cells: colours as SGR sequences, text as
// UTF-8.
#pragma once
#include <span>
#include <string>

#include "selectwin/screen/cell_screen.h"

// The SGR sequence for a PC text attribute (high nibble background, low foreground);
// 0x07, the attribute of a fresh screen, is the terminal's own default colours.
std::string sgr_for_attribute(unsigned char attribute);

// The bytes that show the cells from the cursor on, one terminal column a cell. The
// cells of one write that hold UTF-8 text (a host's directory name) show as its
// characters; every other byte shows as its code-page-850 glyph. A character that takes
// fewer columns than its bytes take cells is made up with blanks at the end of its write,
// so later columns (the frame, the scroll marks) stay where they are. No control byte is
// ever passed on.
std::string render_terminal_row(std::span<const Cell> cells);
