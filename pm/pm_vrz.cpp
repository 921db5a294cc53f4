// pm-vrz: start-up, the hidden main window and the saved dialog positions.
#include "pm/pm_vrz.h"

#include <new>

#include "platform/drives.h"
#include "platform/files_directory.h"
#include "platform/output.h"
#include "platform/pmwin/profile.h"
#include "platform/pmwin/wps_objects.h"
#include "platform/process.h"
#include "platform/program_info.h"
#include "pm/desktop_start.h"
#include "pm/resources.h"

std::string front_end_directory;
std::string vrz_os2_program;
std::string results_file_name;
std::string profile_file_name;
std::string pass_through_arguments;
HAB anchor_block = NULLHANDLE;
HWND frame_window = NULLHANDLE;
HWND client_window = NULLHANDLE;
HWND open_dialog = NULLHANDLE;
std::string search_text;
platform::TextFile results_stream;
DialogPosition input_line_position;
DialogPosition list_box_position;

namespace {

// What --help prints; answered before a display is opened, so it works without one.
void print_usage() {
    platform::write_stdout(
        "Aufruf: pm-vrz [Schalter von vrz_os2]\n"
        "  Fragt nach dem Suchtext, sucht mit vrz_os2 -A -P=<Datei> und \x94"
        "ffnet die\n"
        "  gefundenen Verzeichnisse im Dateimanager (VRZ_FOLDER_OPENER, sonst xdg-open).\n"
        "  -d[:]d    : Laufwerke, auf denen gesucht wird (z. B. -dDE)\n"
        "  --help    : diese Hilfe\n"
        "  --version : Name und Version\n");
    platform::flush_stdout();
}

constexpr const char* window_class_name = "TarkosFensterklasse";

// A folder asked for could not be opened (no opener, or it failed at once).
constexpr int folder_not_opened_exit_code = 3;

LONG query_long(HINI profile, PCSZ application, PCSZ key, LONG fallback, bool* present = nullptr) {
    LONG value = fallback;
    ULONG length = sizeof value;
    const bool found = PrfQueryProfileData(profile, application, key, &value, &length) != FALSE;
    if (present) *present = found;
    return value;
}

void write_long(HINI profile, PCSZ application, PCSZ key, LONG value) {
    PrfWriteProfileData(profile, application, key, &value, sizeof value);
}

// The vrz_os2 that lies beside this program: by its DOS path, or by its host path where
// no drive holds it.
std::string finder_beside_program() {
    if (auto program = platform::program_path())
        return program->substr(0, program->rfind('\\') + 1) + "vrz_os2.exe";
    return platform::program_host_directory().value_or(".") + "/vrz_os2";
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::asks_for(argc, argv, "--help")) {
        print_usage();
        return 0;
    }
    if (platform::asks_for(argc, argv, "--version")) {
        platform::print_version("pm-vrz");
        return 0;
    }
    try {
        if (auto bad = platform::load_drive_table()) {
            // A desktop start has no terminal to read stderr on.
            if (started_from_desktop()) return show_start_problem(drive_table_problem(*bad));
            platform::write_stderr("pm-vrz: " + *bad + "\n");
            return 1;
        }
        // The profile and the results file go where vrz_os2 keeps its indexes.
        const auto files = platform::dos_files_directory(platform::files_directory());
        if (!files.dos_path) {
            if (started_from_desktop()) return show_start_problem(files_problem(files.problem));
            platform::write_stderr("pm-vrz: " + files.problem + "\n");
            return 1;
        }
        front_end_directory = *files.dos_path;
        front_end_directory.pop_back();  // "D:\\" gives "D:", as "D:\\pm-vrz.exe" did
        vrz_os2_program = finder_beside_program();
        results_file_name = front_end_directory + "\\PM-VRZ.$$$";
        profile_file_name = front_end_directory + "\\PM-VRZ.INI";
        if (started_from_desktop()) {
            if (auto problem = prepare_desktop_start()) return show_start_problem(*problem);
            tell_unindexed_drives();
        }
        // No quotes are added: an argument that held a blank reaches vrz_os2 as two.
        for (int i = 1; i < argc; ++i) {
            pass_through_arguments += argv[i];
            pass_through_arguments += ' ';
        }
    } catch (const std::bad_alloc&) {
        return 2;
    }
    run_window();
    // The folders went to the opener without waiting for it: one it could not open is
    // said in a box, and the run does not end as a success.
    return report_folder_openers() ? 0 : folder_not_opened_exit_code;
}

void store_position(HWND dialog, DialogPosition& position) {
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    position = {swp.x, swp.y, swp.cx, swp.cy, true};
}

void place_dialog(HWND dialog, const DialogPosition& position) {
    if (position.known) {
        const ULONG size = position.cx > 0 && position.cy > 0 ? SWP_SIZE : 0;
        WinSetWindowPos(dialog, HWND_TOP, position.x, position.y, position.cx, position.cy,
                        SWP_MOVE | size);
        return;
    }
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    WinSetWindowPos(dialog, HWND_TOP,
                    (WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN) - swp.cx) / 2,
                    (WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN) - swp.cy) / 2, 0, 0, SWP_MOVE);
}

void cut_at_line_feed(std::string& line) {
    if (auto lf = line.find('\n'); lf != std::string::npos) line.erase(lf);
}

void run_window() {
    anchor_block = WinInitialize(0);
    if (!anchor_block) {
        platform::write_stderr("pm-vrz: keine grafische Anzeige (DISPLAY)\n");
        platform::end_process(1);
    }
    const HMQ queue = WinCreateMsgQueue(anchor_block, 0);
    if (!queue) {
        WinTerminate(anchor_block);
        platform::end_process(1);
    }
    if (!WinRegisterClass(anchor_block, window_class_name, client_window_proc, CS_SIZEREDRAW, 0)) {
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor_block);
        platform::end_process(1);
    }
    load_positions();
    // The job runs while the main window is created; the frame is never made visible.
    ULONG frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_TASKLIST;
    frame_window = WinCreateStdWindow(HWND_DESKTOP, 0, &frame_flags, window_class_name, "PM-VRZ", 0,
                                      NULLHANDLE, ID_MAIN_WINDOW, &client_window);
    if (!frame_window) {
        WinDestroyMsgQueue(queue);
        WinTerminate(anchor_block);
        platform::end_process(1);
    }
    WinSetWindowPos(frame_window, HWND_TOP, 300, 100, 400, 200,
                    SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
    QMSG msg;
    while (WinGetMsg(anchor_block, &msg, NULLHANDLE, 0, 0)) WinDispatchMsg(anchor_block, &msg);
    WinDestroyWindow(frame_window);
    WinDestroyMsgQueue(queue);
    WinTerminate(anchor_block);
}

MRESULT client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        // The whole job; it saves the positions and posts WM_QUIT when done.
        run_search();
        return nullptr;
    case WM_ACTIVATE:
        // The main window stands for the dialog that is up.
        if (open_dialog) WinSetActiveWindow(HWND_DESKTOP, open_dialog);
        return nullptr;
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void load_positions() {
    // Without a profile, or one of another screen size, the dialogs open in the middle.
    input_line_position = list_box_position = {};
    const HINI profile = PrfOpenProfile(anchor_block, profile_file_name.c_str());
    if (!profile) return;
    bool have_cx = false, have_cy = false;
    const LONG cx = query_long(profile, "System", "CX", 0, &have_cx);
    const LONG cy = query_long(profile, "System", "CY", 0, &have_cy);
    // Positions belong to the screen size they were saved with.
    if (have_cx && have_cy && cx == WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN) &&
        cy == WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)) {
        bool have_x = false, have_y = false;
        input_line_position.x = query_long(profile, "InputLine", "WinXpos", 0, &have_x);
        input_line_position.y = query_long(profile, "InputLine", "WinYpos", 0, &have_y);
        input_line_position.known = have_x && have_y;
        list_box_position.x = query_long(profile, "ListBox", "WinXpos", 0, &have_x);
        list_box_position.y = query_long(profile, "ListBox", "WinYpos", 0, &have_y);
        list_box_position.known = have_x && have_y;
        list_box_position.cx = query_long(profile, "ListBox", "WinCx", 0);
        list_box_position.cy = query_long(profile, "ListBox", "WinCy", 0);
    }
    PrfCloseProfile(profile);
}

void save_positions() {
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN);
    const HINI profile = PrfOpenProfile(anchor_block, profile_file_name.c_str());
    if (!profile) return;
    // A dialog that was never placed has no position to keep: it opens in the middle.
    if (input_line_position.known) {
        write_long(profile, "InputLine", "WinXpos", input_line_position.x);
        write_long(profile, "InputLine", "WinYpos", input_line_position.y);
    }
    if (list_box_position.known) {
        write_long(profile, "ListBox", "WinXpos", list_box_position.x);
        write_long(profile, "ListBox", "WinYpos", list_box_position.y);
        write_long(profile, "ListBox", "WinCx", list_box_position.cx);
        write_long(profile, "ListBox", "WinCy", list_box_position.cy);
    }
    write_long(profile, "System", "CX", cx);
    write_long(profile, "System", "CY", cy);
    PrfCloseProfile(profile);
}
