// LiteralFinder: the raw bytes behind the literal's first, second and last byte.
#include "database/literal_finder.h"

namespace {

// The bytes that fold to c: c itself when it is a folded byte, and its lower-case
// partner if it has one. False when no byte folds to c.
bool raw_bytes_of(unsigned char c, unsigned char (&raw)[2]) {
    int found = 0;
    for (int b = 0; b < 256 && found < 2; ++b)
        if (fold_byte(static_cast<unsigned char>(b)) == c)
            raw[found++] = static_cast<unsigned char>(b);
    if (found == 1) raw[1] = raw[0];
    return found > 0;
}

}  // namespace

LiteralFinder::LiteralFinder(std::string_view literal)
    : literal_(reinterpret_cast<const unsigned char*>(literal.data())), k_(literal.size()),
      second_at_(k_ > 1 ? 1 : 0) {
    unsigned char first[2] = {}, second[2] = {}, last[2] = {};
    possible_ = k_ > 0 && raw_bytes_of(literal_[0], first) &&
                raw_bytes_of(literal_[second_at_], second) && raw_bytes_of(literal_[k_ - 1], last);
#if defined(__SSE2__)
    first_bits_ = _mm_set1_epi8(static_cast<char>(first[0] ^ first[1]));
    first_ = _mm_set1_epi8(static_cast<char>(first[0] | first[1]));
    second_bits_ = _mm_set1_epi8(static_cast<char>(second[0] ^ second[1]));
    second_ = _mm_set1_epi8(static_cast<char>(second[0] | second[1]));
    last_bits_ = _mm_set1_epi8(static_cast<char>(last[0] ^ last[1]));
    last_ = _mm_set1_epi8(static_cast<char>(last[0] | last[1]));
#endif
}
