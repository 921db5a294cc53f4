// The 8.3 test of a directory name.
#include "database/short_name.h"

bool is_short_name(std::string_view name) {
    int c = 0;
    for (char byte : name) {
        if (byte == '.') {
            if (c > 8) return false;
            c = 4;
        }
        ++c;
    }
    return c < 9;
}
