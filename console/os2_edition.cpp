// The console finder's edition: the chosen directory goes into the change-directory script.
#include "console/cd_script.h"
#include "console/edition.h"

namespace {

int write_script(RunState& state) {
    write_cd_script(state, state.chosen_path);
    return 0;
}

}  // namespace

const Edition os2_edition{true, write_script};
