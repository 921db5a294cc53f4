// Reading every letter chain of a database front to back, checking the chains on the way.
#include "database/chain_order_scan.h"

#include <memory>
#include <new>

#include "database/db_file.h"
#include "database/name_folding.h"
#include "database/name_matcher.h"

// Names are tested where they lie, and may be read beyond their end, as may a last record
// that claims to reach past the end of the file: the mapped file has that much behind it.
static_assert(platform::MappedFile::padding >= 2 * 4 + 1 + 255 + NameMatcher::overread);

namespace {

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
constexpr ChainTable chains;

// The two tests of a name: the literal of "*TEXT*" (copied, so that it stays in
// registers), or any pattern.
struct FindLiteral {
    LiteralFinder finder;
    [[gnu::always_inline]] bool operator()(const unsigned char* name, std::size_t length) const {
        return finder.in(name, length);
    }
};
#if defined(__x86_64__)
struct FindLiteralAvx2 {
    LiteralFinder finder;
    [[gnu::target("avx2")]] bool operator()(const unsigned char* name, std::size_t length) const {
        return finder.in_avx2(name, length);
    }
};
#endif
struct MatchPattern {
    const NameMatcher& matcher;
    bool operator()(const unsigned char* name, std::size_t length) const {
        return matcher.matches(name, length);
    }
};

template <bool wide, class Test>
bool scan(const unsigned char* data, std::size_t size, const Test& shared_test,
          std::vector<std::int32_t>& found) {
    // A copy of its own, which no store in the loop can reach: it stays in registers.
    const Test test = shared_test;
    constexpr std::size_t w = wide ? 4 : 2;
    constexpr std::size_t root = 1 + 27 * w;
    if (size < root + 2 * w + 1) return false;

    // Where the next record of each chain has to lie: first the chain's head, then the
    // next link of the record met last; 0 once the chain has ended.
    std::int64_t expected[27];
    for (std::size_t i = 0; i < 27; ++i) expected[i] = offset_at<wide>(data + 1 + i * w);

    // Matches in file order, in room for every record the file can hold: untouched, that
    // room costs no memory, and the loop needs no test for it. Nor does the loop make any
    // call, which would make the compiler keep the test's values in memory.
    std::unique_ptr<std::int32_t[]> hits(new (std::nothrow) std::int32_t[size / (2 * w + 1) + 1]);
    if (!hits) return false;
    std::size_t count = 0;
    std::size_t at = root + 2 * w + 1 + data[root + 2 * w];  // behind the root record
    while (at < size) {
        // A record that reaches past the end (its bytes there are the padding's) makes the
        // scan end behind the end, which is turned down below.
        const unsigned char* record = data + at;
        std::size_t length = record[2 * w];
        std::size_t end = at + 2 * w + 1 + length;
        // An empty name is in the last chain; the byte behind it is readable anyway.
        int chain = chains.of[record[2 * w + 1]];
        chain = length ? chain : 26;
        if (expected[chain] != static_cast<std::int64_t>(at)) return false;
        expected[chain] = offset_at<wide>(record + w);
        // The name may be read a little beyond its end: the mapping is padded.
        if (test(record + 2 * w + 1, length)) hits[count++] = static_cast<std::int32_t>(at);
        at = end;
    }
    if (at != size) return false;  // the last record, or the root record, reaches past it
    for (std::size_t i = 0; i < 27; ++i)
        if (expected[i] != 0) return false;

    // Chain by chain, each in file order.
    std::size_t start[28] = {};
    auto chain_of = [&](std::int32_t record) {
        return data[record + 2 * w] ? chains.of[data[record + 2 * w + 1]] : 26;
    };
    for (std::size_t i = 0; i < count; ++i) ++start[chain_of(hits[i]) + 1];
    for (std::size_t i = 1; i < 28; ++i) start[i] += start[i - 1];
    found.resize(count);
    for (std::size_t i = 0; i < count; ++i) found[start[chain_of(hits[i])]++] = hits[i];
    return true;
}

template <class Test>
[[gnu::flatten]] bool scan_with(const DbFile& reader, const Test& test,
                                std::vector<std::int32_t>& found) {
    return reader.wide() ? scan<true>(reader.bytes(), reader.size(), test, found)
                         : scan<false>(reader.bytes(), reader.size(), test, found);
}

#if defined(__x86_64__)
// The loop again, compiled for AVX2 as a whole, so that the test is inlined into it.
[[gnu::target("avx2"), gnu::flatten]] bool
scan_avx2(const DbFile& reader, const FindLiteralAvx2& test, std::vector<std::int32_t>& found) {
    return reader.wide() ? scan<true>(reader.bytes(), reader.size(), test, found)
                         : scan<false>(reader.bytes(), reader.size(), test, found);
}
#endif

}  // namespace

bool matches_in_chain_order(const DbFile& reader, const NameMatcher& matcher,
                            std::vector<std::int32_t>& found) {
    if (!reader.bytes()) return false;
    // The usual pattern of such a search, "*TEXT*", gets a loop of its own.
    if (const LiteralFinder* finder = matcher.finder()) {
#if defined(__x86_64__)
        if (LiteralFinder::has_avx2()) return scan_avx2(reader, FindLiteralAvx2{*finder}, found);
#endif
        return scan_with(reader, FindLiteral{*finder}, found);
    }
    return scan_with(reader, MatchPattern{matcher}, found);
}
