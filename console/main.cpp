// vrz_os2: the console directory finder.
#include "console/command_line.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    static RunState state;
    run_entry(state, argc, argv, os2_edition);
    platform::end_process(1);
}
