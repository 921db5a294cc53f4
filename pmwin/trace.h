// A plain record of what the window layer puts on the screen, for tests that drive the
// program from outside: where a dialog opens and closes, what its controls hold, what
// a message box says. Written only when VRZ_PM_TRACE names a (host) file.
#pragma once
#include <string_view>

bool trace_enabled();
// Appends one line (a line feed is added).
void trace_line(std::string_view line);
