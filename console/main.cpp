// vrz_os2: the console directory finder.
#include "console/run_flow.h"

int main(int argc, char** argv) { run_program(argc, argv, os2_edition); }
