// LiteralFinder: the raw bytes behind the literal's first, second and last byte.
#include "database/literal_finder.h"

namespace {

// The bytes that may fold to c, as a quick test: a byte b may fold to c only when
// (b | bits) == value, `bits` the bits in which they differ and `value` all of their bits.
struct RawBytes {
    unsigned char bits = 0, value = 0;
};

// False when no byte folds to c.
bool raw_bytes_of(unsigned char c, RawBytes& raw) {
    unsigned char all = 0, common = 0xFF;
    bool any = false;
    for (int b = 0; b < 256; ++b) {
        if (!may_fold_to(static_cast<unsigned char>(b), c)) continue;
        all |= static_cast<unsigned char>(b);
        common &= static_cast<unsigned char>(b);
        any = true;
    }
    raw.bits = static_cast<unsigned char>(all ^ common);
    raw.value = all;
    return any;
}

}  // namespace

LiteralFinder::LiteralFinder(std::string_view literal)
    : literal_(reinterpret_cast<const unsigned char*>(literal.data())), k_(literal.size()),
      second_at_(k_ > 1 ? 1 : 0) {
    RawBytes first, second, last;
    possible_ = k_ > 0 && raw_bytes_of(literal_[0], first) &&
                raw_bytes_of(literal_[second_at_], second) && raw_bytes_of(literal_[k_ - 1], last);
#if defined(__SSE2__)
    first_bits_ = _mm_set1_epi8(static_cast<char>(first.bits));
    first_ = _mm_set1_epi8(static_cast<char>(first.value));
    second_bits_ = _mm_set1_epi8(static_cast<char>(second.bits));
    second_ = _mm_set1_epi8(static_cast<char>(second.value));
    last_bits_ = _mm_set1_epi8(static_cast<char>(last.bits));
    last_ = _mm_set1_epi8(static_cast<char>(last.value));
#endif
}
