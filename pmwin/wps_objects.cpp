// Folder objects over host directories, opened by starting the folder opener.
#include "pmwin/wps_objects.h"

#include <FL/Fl.H>

#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "names/ascii_text.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/spawn.h"
#include "pmwin/trace.h"

namespace {

using Clock = std::chrono::steady_clock;
using FolderView = std::pair<std::string, std::string>;  // host directory, upper-case view

// Object handles index this list (handle = index + 1); a directory keeps its handle.
std::vector<std::string>& objects() {
    static std::vector<std::string> list;
    return list;
}

// The (directory, view) pairs this process has opened. A view that is open already is
// not opened a second time: the opener has no way to bring an open window forward, and
// starting it again would put a second window of the same folder on the desktop.
std::set<FolderView>& open_views() {
    static std::set<FolderView> views;
    return views;
}

// An opener that runs: watched through its grace time, then only reaped.
struct RunningOpener {
    int pid;
    FolderView folder;
    FolderOpenFailure about;  // filled in should it fail
    Clock::time_point started;
};

std::vector<RunningOpener>& running() {
    static std::vector<RunningOpener> list;
    return list;
}

std::vector<FolderOpenFailure>& failures() {
    static std::vector<FolderOpenFailure> list;
    return list;
}

bool in_grace_time(const RunningOpener& opener, Clock::time_point now) {
    return now - opener.started < std::chrono::duration<double>(folder_opener_grace_seconds);
}

// Reaps the openers that have ended; one that failed within its grace time is a failure,
// and its folder may be asked for again.
void reap_openers() {
    const auto now = Clock::now();
    auto& list = running();
    for (auto it = list.begin(); it != list.end();) {
        const auto code = platform::program_ended(it->pid, false);
        if (!code) {
            ++it;
            continue;
        }
        if (*code != 0 && in_grace_time(*it, now)) {
            it->about.exit_code = *code;
            failures().push_back(it->about);
            open_views().erase(it->folder);
        }
        it = list.erase(it);
    }
}

// While openers run, they are looked at a few times a second from the event loop, so
// that none is left behind as a zombie.
void reap_in_background(void*) {
    reap_openers();
    if (!running().empty()) Fl::repeat_timeout(0.2, reap_in_background);
}

// Starts the opener directly (never through a shell: directory names may hold any byte
// a shell would read); false when it could not be started.
bool start_opener(const FolderView& folder, const std::string& view) {
    const auto variable = platform::env("VRZ_FOLDER_OPENER");
    FolderOpenFailure about;
    about.directory = folder.first;
    about.from_environment = variable && !variable->empty();
    about.opener = about.from_environment ? *variable : "xdg-open";
    const auto started = about.from_environment
                             ? platform::start_host_program(about.opener, {folder.first, view})
                             : platform::start_host_program(about.opener, {folder.first});
    if (started.pid < 0) {
        about.error = started.error;
        failures().push_back(about);
        return false;
    }
    trace_line("folder opener started " + folder.first + "|" + view);
    if (running().empty()) Fl::add_timeout(0.2, reap_in_background);
    running().push_back({started.pid, folder, about, Clock::now()});
    return true;
}

// "xdg-open" or "das Programm X (VRZ_FOLDER_OPENER)", and why it did not open the folder.
std::string reason(const FolderOpenFailure& failure) {
    const std::string opener = failure.from_environment
                                   ? "das Programm " + failure.opener + " (VRZ_FOLDER_OPENER)"
                                   : failure.opener;
    if (failure.error == ENOENT) return opener + " wurde nicht gefunden";
    if (failure.error != 0)
        return opener + " konnte nicht gestartet werden (" + std::to_string(failure.error) + ")";
    if (failure.exit_code > 128)
        return opener + " wurde sofort mit Signal " + std::to_string(failure.exit_code - 128) +
               " beendet";
    return opener + " endete sofort mit Fehlercode " + std::to_string(failure.exit_code);
}

}  // namespace

HOBJECT WinQueryObject(PCSZ object_id) {
    if (!object_id || !*object_id) return NULLHANDLE;
    auto host = platform::host_path(object_id);
    if (!host || !platform::is_host_directory(*host)) return NULLHANDLE;
    auto& list = objects();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == *host) return static_cast<HOBJECT>(i + 1);
    list.push_back(*host);
    return static_cast<HOBJECT>(list.size());
}

BOOL WinSetObjectData(HOBJECT object, PCSZ setup) {
    if (object == NULLHANDLE || object > objects().size() || !setup) return FALSE;
    const std::string directory = objects()[object - 1];
    BOOL ok = TRUE;
    std::string_view rest = setup;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) continue;
        // Keys other than OPEN change settings a directory does not have here.
        if (!platform::same_letters(part.substr(0, equals), "OPEN")) continue;
        const std::string_view view = part.substr(equals + 1);
        const FolderView folder{directory, platform::ascii_upper(view)};
        if (open_views().count(folder)) continue;
        // Only an open that started counts: a failed one may be tried again.
        if (start_opener(folder, std::string(view)))
            open_views().insert(folder);
        else
            ok = FALSE;
    }
    return ok;
}

std::vector<FolderOpenFailure> settle_folder_openers() {
    while (true) {
        reap_openers();
        const auto now = Clock::now();
        bool young = false;
        for (const auto& opener : running()) young = young || in_grace_time(opener, now);
        if (!young) break;
        // Serves the windows, if any, while the young openers finish.
        Fl::wait(0.05);
    }
    return std::exchange(failures(), {});
}

namespace {

// Whether the failures are of one folder (an open may have been asked for twice).
bool one_folder(const std::vector<FolderOpenFailure>& failures) {
    for (const auto& failure : failures)
        if (failure.directory != failures.front().directory) return false;
    return true;
}

}  // namespace

std::string folder_failure_caption(const std::vector<FolderOpenFailure>& failures) {
    return one_folder(failures) ? "PM-VRZ kann den Ordner nicht anzeigen"
                                : "PM-VRZ kann die Ordner nicht anzeigen";
}

std::string folder_failure_text(const std::vector<FolderOpenFailure>& failures) {
    const bool one = one_folder(failures);
    std::string text = one ? "Der Ordner\n" : "Die Ordner\n";
    std::set<std::string> listed;
    for (const auto& failure : failures)
        if (listed.insert(failure.directory).second) text += "    " + failure.directory + "\n";
    text += one ? "konnte nicht ge\x94"
                  "ffnet werden:\n"
                : "konnten nicht ge\x94"
                  "ffnet werden:\n";
    std::set<std::string> reasons;
    bool from_environment = false;
    for (const auto& failure : failures) {
        if (reasons.insert(reason(failure)).second) text += reason(failure) + ".\n";
        from_environment = from_environment || failure.from_environment;
    }
    text += "\nZum \x99"
            "ffnen von Ordnern braucht PM-VRZ das Paket xdg-utils und einen\n"
            "Dateimanager (z.B.  sudo apt install xdg-utils thunar ).";
    if (from_environment)
        text += "\nOder nennen Sie in VRZ_FOLDER_OPENER ein Programm, das Ordner \x94"
                "ffnet.";
    return text;
}
