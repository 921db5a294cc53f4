// Case folding of names and search texts, and the letter chain of a name.
#pragma once
#include <cstddef>
#include <string>

// In place, byte by byte: a..z become A..Z, 0x81 (ü) 0x9A, 0x84 (ä) 0x8E, 0x94 (ö) 0x99.
void fold_name(std::string& text);

constexpr unsigned char fold_byte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0x81) return 0x9A;
    if (c == 0x84) return 0x8E;
    if (c == 0x94) return 0x99;
    return c;
}

// Whether the n stored bytes at `raw`, folded, are the n bytes of `folded`.
inline bool equal_folded(const unsigned char* raw, const unsigned char* folded, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (fold_byte(raw[i]) != folded[i]) return false;
    return true;
}

// Chain number of a name's first byte: A..Z in either case 0..25, anything else 26.
constexpr int letter_index(unsigned char first) {
    if (first >= 'a' && first <= 'z') return first - 'a';
    if (first >= 'A' && first <= 'Z') return first - 'A';
    return 26;
}
