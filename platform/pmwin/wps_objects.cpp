// Folder objects over host directories, opened by running the folder opener.
#include "platform/pmwin/wps_objects.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/spawn.h"

namespace {

// Object handles index this list (handle = index + 1); a directory keeps its handle.
std::vector<std::string>& objects() {
    static std::vector<std::string> list;
    return list;
}

// Runs the opener directly (never through a shell: directory names may hold any byte
// a shell would read) and waits for it, so that folders open in the order asked.
bool open_folder(const std::string& directory, const std::string& view) {
    const auto opener = platform::env("VRZ_FOLDER_OPENER");
    const auto outcome = opener && !opener->empty()
                             ? platform::run_host_program(*opener, {directory, view})
                             : platform::run_host_program("xdg-open", {directory});
    return outcome.exit_code == 0;
}

// The (directory, view) pairs this process has opened. A view that is open already is
// not opened a second time: the opener has no way to bring an open window forward, and
// starting it again would put a second window of the same folder on the desktop.
std::set<std::pair<std::string, std::string>>& open_views() {
    static std::set<std::pair<std::string, std::string>> views;
    return views;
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
        const std::pair<std::string, std::string> open_view{directory, platform::ascii_upper(view)};
        if (open_views().count(open_view)) continue;
        // Only an open that worked counts: a failed one may be tried again.
        if (open_folder(directory, std::string(view)))
            open_views().insert(open_view);
        else
            ok = FALSE;
    }
    return ok;
}
