// vrz_dos: the directory finder of the DOS edition.
#include <new>

#include "console/command_line.h"
#include "console/messages.h"
#include "console/run_flow.h"
#include "database/dir_finder.h"
#include "dos/dos_edition.h"
#include "platform/process.h"

// The one finder of the run, built before the entry runs.
static DirFinder finder;

int main(int argc, char** argv) {
    // Every allocation that fails ends the run with message 2, wherever it happens.
    std::set_new_handler([] { fatal_error(2); });
    static RunState state;
    run_entry(state, argc, argv, dos_edition);
    platform::end_process(run_flow(state, finder, dos_edition));
}
