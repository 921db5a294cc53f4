// Case folding of names and search texts.
#include "database/name_folding.h"

void fold_name(char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(fold_byte(static_cast<unsigned char>(text[i])));
}

void fold_name(std::string& text) { fold_name(text.data(), text.size()); }
