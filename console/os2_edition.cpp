// The console finder's edition: the chosen directory goes into the change-directory script.
#include "console/cd_script.h"
#include "console/edition.h"
#include "platform/cd_hand_off.h"

namespace {

int write_script(RunState& state) {
    write_cd_script(state, state.chosen_path);
    // A shell function waiting for the directory gets it from here, without starting
    // the interpreter itself.
    platform::hand_to_interpreter(state.path_buffer);
    return 0;
}

}  // namespace

// The finder's default ways are this edition's.
const Edition os2_edition{
    .name = "vrz_os2",
    .script_switch = true,
    .finish = write_script,
    .screen_size = ScreenSize::terminal,
    .finder_ways = {},
};
