// The message texts of pm-vrz: the console finder's table, with "Kein Fehler" for 0 and
// an empty text for 14.
#pragma once

// Text of entry 0..14.
const char* pm_message_text(int number);
