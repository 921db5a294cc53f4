// The message texts of pm-vrz.
#include "pm/message_table.h"

#include "messages/messages.h"

const char* pm_message_text(int number) {
    if (number == 0) return "Kein Fehler";
    if (number >= 1 && number <= 13) return message_table[number];
    return "";
}
