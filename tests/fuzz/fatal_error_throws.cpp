// fatal_error for the fuzz targets: throws the message number instead of ending.
#include "fatal_error_throws.h"
#include "messages/messages.h"

void fatal_error(int number, const char*) { throw FatalError{number}; }
void fatal_error(int number, std::string_view) { throw FatalError{number}; }
