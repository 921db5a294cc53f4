// The message table and fatal_error.
#include "messages/messages.h"

#include <new>
#include <string>

#include "platform/output.h"
#include "platform/process.h"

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

namespace {

// Keyed by TerminalNeed. No message of the table fits a missing terminal.
const char* const no_terminal_messages[] = {
    "kein Terminal f\x81r die Verzeichnisauswahl",
    "kein Terminal f\x81r die R\x81"
    "ckfrage",
};

// A message on a line of its own, as standard error shows every error.
std::string framed_error(const char* text, const char* detail) {
    std::string framed = "\nFehler : ";
    framed += text;
    if (detail) {
        framed += "  (";
        framed += detail;
        framed += ")";
    }
    framed += "\n";
    return framed;
}

}  // namespace

void fatal_error(int number, const char* detail) {
    // The terminal goes back first, so that the message lands on the normal screen.
    platform::run_restore_hook();
    platform::flush_stdout();
    platform::write_stderr(number == 1 ? std::string(message_table[1]) + "\n"
                                       : framed_error(message_table[number], detail));
    platform::end_process(number);
}

void fatal_error(int number, std::string_view detail) {
    fatal_error(number, std::string(detail).c_str());
}

void end_run_when_memory_runs_out() {
    std::set_new_handler([] { fatal_error(2); });
}

void no_terminal_error(TerminalNeed need, std::string_view problem) {
    // Nothing holds the terminal: the message goes straight out, and the end flushes what
    // standard output still holds.
    platform::write_stderr(
        framed_error(no_terminal_messages[static_cast<int>(need)], std::string(problem).c_str()));
    platform::end_process(1);
}

void put_line(std::string_view text) {
    platform::write_stdout(text);
    platform::write_stdout("\n");
}
