// pm-vrz: start-up and the hidden main window.
#include "messages/messages.h"
#include "platform/drives.h"
#include "platform/files_directory.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/program_info.h"
#include "pm/desktop_start.h"
#include "pm/dialog_positions.h"
#include "pm/pm_state.h"
#include "pm/resources.h"
#include "pm/search_dialog.h"
#include "pmwin/wps_objects.h"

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

// The vrz_os2 that lies beside this program: by its DOS path, or by its host path where
// no drive holds it.
std::string finder_beside_program() {
    if (auto program = platform::program_path())
        return program->substr(0, program->rfind('\\') + 1) + "vrz_os2.exe";
    return platform::program_host_directory().value_or(".") + "/vrz_os2";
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

}  // namespace

int main(int argc, char** argv) {
    end_run_when_memory_runs_out();
    if (platform::asks_for(argc, argv, "--help")) {
        print_usage();
        return 0;
    }
    if (platform::asks_for(argc, argv, "--version")) {
        platform::print_version("pm-vrz");
        return 0;
    }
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
    run_window();
    // The folders went to the opener without waiting for it: one it could not open is
    // said in a box, and the run does not end as a success.
    return report_folder_openers() ? 0 : folder_not_opened_exit_code;
}
