// The search dialog, and the job around it: run vrz_os2 on the search text, report a
// failure, open one match at once or offer several in the selection dialog.
#include "pm/search_dialog.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/spawn.h"
#include "pm/dialog_positions.h"
#include "pm/index_hints.h"
#include "pm/message_table.h"
#include "pm/pm_state.h"
#include "pm/resources.h"
#include "pm/selection_dialog.h"
#include "pmwin/wps_objects.h"

namespace {

constexpr LONG search_text_limit = 1023;

// What a failed start of vrz_os2 is reported as, by the error of the start.
const char* start_failure_text(int error) {
    switch (error) {
    case ENOENT:
        return "Datei nicht gefunden";
    case ENOMEM:
        return "Nicht genug Speicher";
    case EINVAL:
        return "Ung\x81ltiges Argument";
    case ENOEXEC:
        return "EXEC-Format Fehler";
    default:
        return "Unbekannter Fehler";
    }
}

// Reads the results file that vrz_os2 wrote and opens what it names.
void show_results() {
    search_text.clear();
    if (results_stream.open_read(results_file_name) != platform::FileStatus::ok) return;
    const auto first = results_stream.read_line(result_line_chars);
    // Anything after the first line means several results.
    if (results_stream.read_line(8)) {
        results_stream.rewind();
        WinDlgBox(HWND_DESKTOP, client_window, selection_dialog_proc, NULLHANDLE, DLG_SELECTION,
                  nullptr);
    } else if (first) {
        search_text = *first;
        cut_at_line_feed(search_text);
        if (!search_text.empty()) {
            const HOBJECT object = WinQueryObject(search_text.c_str());
            WinSetObjectData(object, "OPEN=DEFAULT");
            WinSetObjectData(object, "OPEN=DEFAULT");
        }
    }
    results_stream.close();
    platform::delete_file(results_file_name);
}

// The results switch as one argument of the command tail: a blank in the front-end
// directory would otherwise cut the file name short and the results would never be
// found, so such a switch goes in double quotes (a quote in the name as \").
std::string results_switch() {
    const std::string plain = "-P=" + results_file_name;
    if (plain.find_first_of(" \t\"") == std::string::npos) return plain;
    std::string quoted = "\"";
    for (char c : plain) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void run_vrz_os2() {
    const std::string& program = vrz_os2_program;
    // The one argument text, split by vrz_os2's command-line rules; it grows with the
    // arguments, nothing is cut off.
    const std::string arguments =
        "-A " + results_switch() + " " + pass_through_arguments + search_text;
    const platform::RunResult result = platform::run_and_wait(program, arguments);
    const int code = result.exit_code;
    if (code == 0 || code == 1) {
        show_results();
    } else if (code >= 2 && code <= 13) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "VRZ_OS2 lieferte Fehlercode %d", code);
        // The message, and under it how to get on where that can be told.
        std::string text = pm_message_text(code);
        if (const std::string hint = vrz_os2_hint(code, arguments); !hint.empty())
            text += "\n\n" + hint;
        WinMessageBox(HWND_DESKTOP, frame_window, text.c_str(), caption, 0, MB_OK | MB_ICONHAND);
    } else {
        // A code above 13 is no start failure and carries no error of its own.
        const int error = code < 0 ? result.error : 0;
        WinMessageBox(HWND_DESKTOP, frame_window, start_failure_text(error),
                      "spawnv() lieferte Fehler", 0, MB_OK | MB_ICONHAND);
    }
}

MRESULT input_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        open_dialog = hwnd;
        place_dialog(hwnd, input_line_position);
        return nullptr;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK: {
            char text[search_text_limit + 1];
            WinQueryWindowText(WinWindowFromID(hwnd, ID_SEARCH_ENTRY), search_text_limit, text);
            search_text = text;
            store_position(hwnd, input_line_position);
            open_dialog = NULLHANDLE;
            WinDismissDlg(hwnd, TRUE);
            return nullptr;
        }
        case DID_CANCEL:
            // The entry field is not read: an empty search text means nothing to do.
            store_position(hwnd, input_line_position);
            WinDismissDlg(hwnd, TRUE);
            open_dialog = NULLHANDLE;
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void run_search() {
    WinDlgBox(HWND_DESKTOP, client_window, input_dialog_proc, NULLHANDLE, DLG_SEARCH, nullptr);
    platform::delete_file(results_file_name);
    if (!search_text.empty()) run_vrz_os2();
    save_positions();
    WinPostMsg(client_window, WM_QUIT, nullptr, nullptr);
}
