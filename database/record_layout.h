// The layout of a database file, for the writer and the readers alike: a header byte,
// the 27 chain heads, then the records {parent, next, name length, name}. Offsets are 2
// or 4 bytes wide, little-endian, signed; 0 means none.
#pragma once
#include <cstddef>
#include <cstdint>

#include "names/name_folding.h"

namespace record_layout {

// The header byte's bits.
inline constexpr unsigned char wide_offsets = 1;  // offsets are 4 bytes wide, not 2
inline constexpr unsigned char long_names = 2;    // some name is not an 8.3 name

inline constexpr int chain_count = 27;  // A..Z, then every other first byte
// The chain of names that do not begin with a letter, and of the empty name.
inline constexpr int other_chain = chain_count - 1;

// The highest offset a 2-byte file can hold; a larger file takes 4-byte offsets.
inline constexpr std::int64_t narrow_reach = 0x7FFF;
// The highest offset any file can hold.
inline constexpr std::int64_t wide_reach = 0x7FFFFFFF;

// For a width known only at run time: the bytes of an offset, where a chain head lies,
// where the root record begins, and the fields of a record from its start.
constexpr std::size_t offset_width(bool wide) { return wide ? 4 : 2; }
constexpr std::size_t chain_head_at(bool wide, int chain) {
    return 1 + static_cast<std::size_t>(chain) * offset_width(wide);
}
constexpr std::size_t root_at(bool wide) { return chain_head_at(wide, chain_count); }
constexpr std::size_t parent_field = 0;
constexpr std::size_t next_field(bool wide) { return offset_width(wide); }
constexpr std::size_t length_field(bool wide) { return 2 * offset_width(wide); }
constexpr std::size_t name_field(bool wide) { return length_field(wide) + 1; }
constexpr std::size_t record_size(bool wide, std::size_t name_length) {
    return name_field(wide) + name_length;
}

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

// The same for a width known when compiling, as the searches' inner loops want it.
template <bool wide> struct Layout {
    static constexpr std::size_t w = offset_width(wide);   // bytes of an offset
    static constexpr std::size_t name = name_field(wide);  // the name behind parent, next, length
    static constexpr std::size_t root = root_at(wide);     // the root record behind the chain heads
    static constexpr std::size_t longest = record_size(wide, 255);
    static std::size_t length(const unsigned char* record) { return record[length_field(wide)]; }
    // The record's letter chain; an empty name is in the last one (the byte behind it is
    // read all the same, so the caller keeps it readable).
    static int chain(const unsigned char* record) {
        return length(record) ? chains.of[record[name]] : other_chain;
    }
};

}  // namespace record_layout
