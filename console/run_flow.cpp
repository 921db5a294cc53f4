// The run flow after the command line: builds, searches, and handing the matches on.
#include "console/run_flow.h"

int run_flow(RunState& state, const Edition&) {
    if (state.search_text.empty()) return 1;
    return 1;
}
