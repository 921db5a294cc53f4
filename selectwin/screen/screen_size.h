// How large the terminal backend takes the screen to be.
#pragma once

enum class ScreenSize {
    terminal,              // the terminal's columns and lines
    terminal_width_by_25,  // the terminal's columns by 25 lines, as a PC text mode
};
