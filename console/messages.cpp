// The message table and fatal_error.
#include "console/messages.h"

#include <new>
#include <string>

#include "platform/output.h"
#include "platform/process.h"

// A run that fails ends here: the number given to fatal_error picks the message from this table
// and is also passed to end_process, so an entry's position must not change. Entry 0 is empty and
// keeps the numbering starting at 1. The literal with \x94 is split because a hex escape would
// take the following "ff" as further digits.
const char* const message_table[14] = {
    "",
    "Abbruch durch Benutzer",
    "kein RAM-Speicher mehr verf\x81gbar",
    "ein String war zu lang",
    "eine Datenbank konnte nicht ge\x94"
    "ffnet werden",
    "eine Datenbank konnte nicht erzeugt werden",
    "Datei - Schreibzugriff schlug fehl",
    "Datei - Lesezugriff schlug fehl",
    "Datei - Positionierungsversuch schlug fehl",
    "es wurde kein Verzeichnis angegeben",
    "eine Tempor\x84rdatei konnte nicht erstellt werden",
    "der Name einer Datenbank konnte nicht bestimmt werden",
    "Ein Schalter wurde nicht angegeben oder ist illegal",
    "Keine passenden Verzeichnisse gefunden",
};

void fatal_error(int number, const char* detail) {
    // The terminal goes back first, so that the message lands on the normal screen.
    platform::run_restore_hook();
    // Pending normal output goes out before the error text, so the two keep their order.
    platform::flush_stdout();
    std::string text;
    // Number 1 prints its text alone, without the prefix, and ignores any detail.
    if (number == 1) {
        text = std::string(message_table[1]) + "\n";
    } else {
        text = "\nFehler : ";
        text += message_table[number];
        if (detail) {
            text += "  (";
            text += detail;
            text += ")";
        }
        text += "\n";
    }
    platform::write_stderr(text);
    platform::end_process(number);
}

// A view need not end in a zero byte, so it is copied into a string first.
void fatal_error(int number, std::string_view detail) {
    fatal_error(number, std::string(detail).c_str());
}

void end_run_when_memory_runs_out() {
    // The handler must not return, or operator new would simply try again.
    std::set_new_handler([] { fatal_error(2); });
}

void put_line(std::string_view text) {
    platform::write_stdout(text);
    platform::write_stdout("\n");
}
