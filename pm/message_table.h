// pm-vrz's own copy of the message texts, numbered as vrz_os2's exit codes.
#pragma once

// Texts 0..14, code page 850; 2..13 are shown for vrz_os2's exit codes.
extern const char* const message_table[15];
