// Case folding of names and search texts, and the letter chain of a name.
//
// A name is read as UTF-8 where its bytes form valid UTF-8 sequences, and as code page 850
// everywhere else. ASCII a..z become A..Z; inside valid UTF-8, ü ä ö (C3 BC, C3 A4, C3 B6)
// become Ü Ä Ö (C3 9C, C3 84, C3 96) and no other byte of a multi-byte character changes;
// a byte outside valid UTF-8 folds as code page 850: 0x81 (ü) 0x9A, 0x84 (ä) 0x8E, 0x94 (ö)
// 0x99. So the fold of a byte depends on at most three bytes before it and two behind it,
// never on anything outside the name.
#pragma once
#include <cstddef>
#include <string>

// In place, reading the text as a whole. Folding a folded text changes nothing.
void fold_name(std::string& text);

namespace folding {

// The fold of a byte that is not part of a valid UTF-8 sequence (code page 850).
constexpr unsigned char alone(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c == 0x81) return 0x9A;
    if (c == 0x84) return 0x8E;
    if (c == 0x94) return 0x99;
    return c;
}

// The fold of a byte that is part of a valid UTF-8 sequence, the second byte of a two-byte
// character behind its lead byte C3 (the only lead byte of ü, ä and ö).
constexpr unsigned char in_sequence(unsigned char c, bool behind_c3) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (behind_c3 && (c == 0xBC || c == 0xA4 || c == 0xB6))
        return static_cast<unsigned char>(c - 0x20);
    return c;
}

// Whether the byte at name[at] (0x80 or above) lies inside a valid UTF-8 sequence of the
// `length` bytes at `name`.
bool in_valid_sequence(const unsigned char* name, std::size_t length, std::size_t at);

// The fold of a byte of 0x80 or above in its place in the name.
inline unsigned char high(const unsigned char* name, std::size_t length, std::size_t at) {
    const unsigned char c = name[at];
    if (c == 0xBC || c == 0xA4 || c == 0xB6)
        return at > 0 && name[at - 1] == 0xC3 ? static_cast<unsigned char>(c - 0x20) : c;
    if (c == 0x81 || c == 0x84 || c == 0x94)
        return in_valid_sequence(name, length, at) ? c : alone(c);
    return c;
}

}  // namespace folding

// The fold of name[at], as the `length` bytes of the name around it decide.
inline unsigned char fold_at(const unsigned char* name, std::size_t length, std::size_t at) {
    const unsigned char c = name[at];
    if (c < 0x80) return folding::alone(c);
    return folding::high(name, length, at);
}

// Whether some byte before it and behind it could make `raw` fold to `folded`: the quick
// test of a place in a run of bytes before the name it lies in is known.
constexpr bool may_fold_to(unsigned char raw, unsigned char folded) {
    return folding::alone(raw) == folded || folding::in_sequence(raw, true) == folded ||
           raw == folded;
}

// Whether the n bytes from name[at] on, folded in the name of `length` bytes, are the n
// bytes of `folded`.
inline bool equal_folded(const unsigned char* name, std::size_t length, std::size_t at,
                         const unsigned char* folded, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (fold_at(name, length, at + i) != folded[i]) return false;
    return true;
}

// Chain number of a name's first byte: A..Z in either case 0..25, anything else 26.
constexpr int letter_index(unsigned char first) {
    if (first >= 'a' && first <= 'z') return first - 'a';
    if (first >= 'A' && first <= 'Z') return first - 'A';
    return 26;
}
