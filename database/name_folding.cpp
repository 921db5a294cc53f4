// Case folding of names and search texts.
#include "database/name_folding.h"

void fold_name(std::string& text) {
    for (char& c : text) c = static_cast<char>(fold_byte(static_cast<unsigned char>(c)));
}
