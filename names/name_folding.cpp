// Case folding of names and search texts.
#include "names/name_folding.h"

namespace folding {

namespace {

constexpr bool continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The length of the sequence that a lead byte begins, 0 for a byte that begins none.
constexpr std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The bytes a lead byte allows second: no overlong form, no surrogate, nothing above
// U+10FFFF.
constexpr bool fits_second(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return continuation(second);
    }
}

}  // namespace

// A lead byte cannot continue a sequence, nor a continuation byte begin one, so the valid
// sequence a byte may lie in begins at the nearest byte before it that is no continuation
// byte, at most three bytes back.
bool in_valid_sequence(const unsigned char* name, std::size_t length, std::size_t at) {
    if (!continuation(name[at])) return false;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::size_t start = at - back;
        const unsigned char lead = name[start];
        if (continuation(lead)) continue;
        const std::size_t n = sequence_length(lead);
        if (n <= back || start + n > length || !fits_second(lead, name[start + 1])) return false;
        for (std::size_t i = start + 2; i < start + n; ++i)
            if (!continuation(name[i])) return false;
        return true;
    }
    return false;
}

}  // namespace folding

void fold_name(std::string& text) {
    // Read from the unfolded text: a byte's fold depends on the bytes around it as given.
    const std::string given = text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(given.data());
    for (std::size_t i = 0; i < given.size(); ++i)
        text[i] = static_cast<char>(fold_at(bytes, given.size(), i));
}
