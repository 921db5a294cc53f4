// vrz_dos: the directory finder of the DOS edition.
#include "console/run_flow.h"
#include "dos/dos_edition.h"

int main(int argc, char** argv) { run_program(argc, argv, dos_edition); }
