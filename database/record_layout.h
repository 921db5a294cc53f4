// Where the fields of a database record lie: {parent, next, name length, name}, behind a
// header byte and the 27 chain heads; offsets are 2 or 4 bytes wide, little-endian, signed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "database/name_folding.h"

namespace record_layout {

template <bool wide> std::int64_t offset_at(const unsigned char* p) {
    if constexpr (wide)
        return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                         (std::uint32_t{p[3]} << 24));
    else
        return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// The chain of a name by its first byte, looked up rather than tested.
struct ChainTable {
    unsigned char of[256];
    constexpr ChainTable() : of() {
        for (int b = 0; b < 256; ++b)
            of[b] = static_cast<unsigned char>(letter_index(static_cast<unsigned char>(b)));
    }
};
inline constexpr ChainTable chains;

template <bool wide> struct Layout {
    static constexpr std::size_t w = wide ? 4 : 2;    // bytes of an offset
    static constexpr std::size_t name = 2 * w + 1;    // the name behind parent, next, length
    static constexpr std::size_t root = 1 + 27 * w;  // the root record behind the chain heads
    static constexpr std::size_t longest = name + 255;
    static std::size_t length(const unsigned char* record) { return record[2 * w]; }
    // The record's letter chain; an empty name is in the last one (the byte behind it is
    // read all the same, so the caller keeps it readable).
    static int chain(const unsigned char* record) {
        return length(record) ? chains.of[record[name]] : 26;
    }
};

}  // namespace record_layout
