// The desktop entry's start-up path of pm-vrz: where it stands and what it searches.
#include "pm/desktop_start.h"

#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "pm/index_hints.h"
#include "pm/pm_state.h"
#include "pmwin/pmwin.h"

namespace {

// Box texts in code page 850, as the program's other texts.
constexpr const char* caption = "PM-VRZ kann nicht suchen";

// Names the default place when there is no table file to point at, so the box can still say where
// to write the entries.
std::string table_file_name() {
    const auto file = platform::drive_table_file();
    return file ? *file : std::string("~/.config/vrz/drives");
}

}  // namespace

bool started_from_desktop() { return platform::env("VRZ_PM_DESKTOP").has_value(); }

std::optional<std::string> prepare_desktop_start() {
    const TableDrives drives = table_drives();
    // The empty test has to come first, as the next operand reads indexed[0]. A root that cannot
    // be entered ends in the same box as a table without any index.
    if (drives.indexed.empty() ||
        !platform::change_working_directory(*platform::drive_root(drives.indexed[0])))
        return "Es gibt noch f\x81r kein Laufwerk eine Datenbank.\n\n"
               "Tragen Sie Ihre Laufwerke in die Datei\n    " +
               table_file_name() +
               "\nein, eine Zeile je Laufwerk (z.B. D=/home),\n"
               "und erstellen Sie die Datenbanken mit  vrz-update .";
    // Set only after the directory change worked. Indexed drives D and E give "-dDE ", the blank
    // ending the switch.
    pass_through_arguments = "-d" + drives.indexed + " ";
    return std::nullopt;
}

void tell_unindexed_drives() {
    const std::string letters = table_drives().unindexed;
    if (letters.empty()) return;
    // The box gets an anchor block and message queue of its own, released in reverse order. If
    // either cannot be made, the box is skipped without an error.
    const HAB anchor = WinInitialize(0);
    if (!anchor) return;
    if (const HMQ queue = WinCreateMsgQueue(anchor, 0)) {
        WinMessageBox(HWND_DESKTOP, NULLHANDLE, unindexed_drives_text(letters).c_str(),
                      unindexed_drives_caption(letters).c_str(), 0, MB_OK);
        WinDestroyMsgQueue(queue);
    }
    WinTerminate(anchor);
}

std::string drive_table_problem(const std::string& what) {
    return "Die Laufwerkstabelle ist fehlerhaft:\n    " + what +
           "\n\nEin Eintrag lautet  Buchstabe=absoluter Pfad  (z.B. D=/home).";
}

std::string files_problem(const std::string& what) {
    return "Die Datenbanken und Einstellungen haben keinen Platz:\n    " + what;
}

// The result is 1 whether or not the box could be shown, so the caller can return it directly as
// the exit code.
int show_start_problem(const std::string& text) {
    const HAB anchor = WinInitialize(0);
    if (!anchor) return 1;
    const HMQ queue = WinCreateMsgQueue(anchor, 0);
    if (queue) {
        WinMessageBox(HWND_DESKTOP, NULLHANDLE, text.c_str(), caption, 0, MB_OK | MB_ICONHAND);
        WinDestroyMsgQueue(queue);
    }
    WinTerminate(anchor);
    return 1;
}
