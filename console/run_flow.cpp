// The run flow after the command line: builds, searches, and handing the matches on.
#include "console/run_flow.h"

#include "console/command_line.h"
#include "console/database_location.h"
#include "console/recent_choices.h"
#include "database/dir_finder.h"
#include "messages/messages.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "selectwin/select_window.h"

namespace {

// Builds the databases named with -r, or the current drive's for a bare -r.
void build_requested_drives(RunState& state, DirFinder& finder) {
    std::string drives = state.build_drives;
    if (drives.empty()) drives = platform::current_drive();
    for (char drive : drives) {
        // Leaves the name in the state, where build_database picks it up, so both calls stay
        // paired for each drive.
        if (!database_name(state, drive)) fatal_error(11);
        build_database(state, finder, drive);
    }
}

// "E:tools" searches drive E alone; -a gives way to it.
void take_drive_prefix(RunState& state) {
    // Only a colon in second place counts: "E:tools" gives target_drive 'E' and search text
    // "tools", while "E:" alone ends with message 9.
    if (state.search_text.size() < 2 || state.search_text[1] != ':') return;
    if (state.all_drives) {
        put_line("Schalter -a wird ignoriert\n");
        state.all_drives = false;
    }
    state.target_drive = state.search_text[0];
    state.search_text.erase(0, 2);
    if (state.search_text.empty()) fatal_error(9);
}

// locate_database must come first, since it sets the path_buffer that search_drive is given.
// Matches add up over the drives.
void search(RunState& state, DirFinder& finder, char drive) {
    locate_database(state, finder, drive, state.auto_create);
    state.match_count +=
        finder.search_drive(state.path_buffer, state.search_text, drive, state.exact);
}

// With -a the current drive is searched last unless listed: list "CD" and current drive E gives C,
// D, E. An empty list leaves just the current drive.
void search_drives(RunState& state, DirFinder& finder) {
    if (state.all_drives) {
        for (char drive : state.search_drives) search(state, finder, drive);
        char current = platform::current_drive();
        if (state.search_drives.find(current) == std::string::npos) search(state, finder, current);
    } else {
        search(state, finder, state.target_drive ? state.target_drive : platform::current_drive());
    }
}

}  // namespace

int run_flow(RunState& state, DirFinder& finder, const Edition& edition) {
    // Set before the first build or search, which both depend on it.
    finder.ways = edition.finder_ways;
    if (state.build_requested) build_requested_drives(state, finder);
    if (!state.search_text.empty()) take_drive_prefix(state);
    // Reached without a search text, for instance when only -r was given; the builds are already
    // done.
    if (state.search_text.empty()) return 1;
    search_drives(state, finder);

    // With a help level set, zero matches is no error and the run goes on, ending with 1 below.
    if (state.match_count == 0 && state.help_level == 0) fatal_error(13);
    if (state.results_file) {
        finder.write_results(state.results_file->c_str());
        return 1;
    }
    RecentChoices recent(state.program_directory, platform::order_recent());
    if (state.match_count == 1)
        state.chosen_path = finder.first_result();
    else if (state.match_count >= 2)
        state.chosen_path = select_directory(recent.order(finder.results()), edition.screen_size);
    // Still null when nothing matched or the selection gave no directory; then nothing is
    // remembered or handed on.
    if (!state.chosen_path) return 1;
    recent.remember(state.chosen_path);
    return edition.finish(state);
}

// The memory handler is installed before the state and finder are constructed. The finder outlives
// run_flow's use of chosen_path, which points into its results.
void run_program(int argc, char** argv, const Edition& edition) {
    end_run_when_memory_runs_out();
    static RunState state;
    static DirFinder finder;
    run_entry(state, argc, argv, edition);
    platform::end_process(run_flow(state, finder, edition));
}
