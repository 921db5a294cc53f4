// Reading every letter chain of a database front to back, checking the chains on the way.
#include "database/chain_order_scan.h"

#include <cstdlib>
#include <memory>

#include "database/chain_walk.h"
#include "database/db_file.h"
#include "database/name_matcher.h"

using chain_walk::Layout;
using chain_walk::Outcome;

// Names are tested where they lie, and may be read beyond their end, as may a last record
// that claims to reach past the end of the file: the mapped file has that much behind it.
static_assert(platform::MappedFile::padding >= Layout<true>::longest + NameMatcher::overread);

namespace {

// Memory the scan can do without, as large as the file: it comes from malloc, out of the
// reach of the new-handler, so that where it cannot be had the scan gives way to following
// the links rather than ending the run.
struct FreeRoom {
    void operator()(void* room) const { std::free(room); }
};
template <typename T> using Room = std::unique_ptr<T[], FreeRoom>;
template <typename T> Room<T> room_for(std::size_t count) {
    return Room<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

// Room for one value per record the file can hold: untouched, that room costs no memory,
// and a loop that fills it needs no test for its end.
template <bool wide> Room<std::int32_t> room_per_record(std::size_t size) {
    return room_for<std::int32_t>(size / Layout<wide>::name + 1);
}

// The records that match, in file order, into room_per_record: each walk tests each name
// it meets.
template <bool wide>
bool matches_by_name(const unsigned char* data, std::size_t size, std::size_t split,
                     const NameMatcher& matcher, std::vector<std::int32_t>& found) {
    auto first_hits = room_per_record<wide>(size), second_hits = room_per_record<wide>(size);
    if (!first_hits || !second_hits) return false;
    struct Collect {
        const NameMatcher& matcher;
        std::int32_t* hits;
        std::size_t count;
        [[gnu::always_inline]] void operator()(std::size_t at, const unsigned char* name,
                                               std::size_t length) {
            if (matcher.matches(name, length)) hits[count++] = static_cast<std::int32_t>(at);
        }
    } first{matcher, first_hits.get(), 0}, second{matcher, second_hits.get(), 0};
    Outcome outcome = chain_walk::walk_records<wide>(data, size, split, first, second);
    if (outcome == Outcome::broken) return false;
    found.assign(first.hits, first.hits + first.count);
    if (outcome == Outcome::two_walks)
        found.insert(found.end(), second.hits, second.hits + second.count);
    return true;
}

// For "*TEXT*": the walks only check the chains and note where records begin, and every
// so often look through the bytes they have just passed for the places where TEXT occurs,
// tracing each back to the record it lies in. That is far less work per record than
// testing each name on its own, and the bytes are still in the processor's cache.
constexpr unsigned block_bits = 9;         // a record is shorter than a block of 512 bytes
constexpr std::size_t look_every = 16384;  // bytes walked between two looks

// What a walk needs to trace places back to records; used only now and then.
template <bool wide> struct Tracer {
    using L = Layout<wide>;
    static_assert(L::longest < (1u << block_bits));
    const unsigned char* data;
    const LiteralFinder& finder;
    // The last record met in each block: a record in the block before a place begins
    // before the place, but not far.
    std::uint32_t* index;
    std::size_t from;    // the walk's first record
    std::size_t record;  // a record at or before the next place to trace
    std::int32_t* hits;  // the records that hold TEXT, in file order
    std::size_t count = 0;

    // Places come in increasing order; the bytes up to `place` have all been walked.
    void take(std::size_t place) {
        const std::size_t block = place >> block_bits;
        if (block > 0 && ((block - 1) << block_bits) >= from && index[block - 1] > record)
            record = index[block - 1];
        while (record + L::name + L::length(data + record) <= place)
            record += L::name + L::length(data + record);
        // The look found a place where TEXT may lie; the name it lies in decides.
        const std::size_t name = record + L::name;
        const std::size_t length = L::length(data + record);
        if (place >= name && finder.occurs_at(data + name, length, place - name) &&
            (count == 0 || hits[count - 1] != static_cast<std::int32_t>(record)))
            hits[count++] = static_cast<std::int32_t>(record);
    }
};

// Looks through the bytes from `from` to the record at `to`, and gives `to`: a place there
// that holds TEXT within a name cannot reach beyond.
template <bool wide>
std::size_t look_through(Tracer<wide>& tracer, std::size_t from, std::size_t to) {
    tracer.finder.each_in(tracer.data + from, to - from,
                          [&](std::size_t offset) { tracer.take(from + offset); });
    return to;
}
#if defined(__x86_64__)
template <bool wide>
[[gnu::target("avx2")]] std::size_t look_through_avx2(Tracer<wide>& tracer, std::size_t from,
                                                      std::size_t to) {
    tracer.finder.each_in_avx2(tracer.data + from, to - from,
                               [&](std::size_t offset) { tracer.take(from + offset); });
    return to;
}
#endif

// What the walk does at each record: a note in the index, and a look now and then.
template <bool wide> struct Note {
    std::uint32_t* index;
    std::size_t looked;  // the bytes before this have been looked through
    Tracer<wide>* tracer;
    std::size_t (*look)(Tracer<wide>&, std::size_t from, std::size_t to);

    [[gnu::always_inline]] void operator()(std::size_t at, const unsigned char*, std::size_t) {
        index[at >> block_bits] = static_cast<std::uint32_t>(at);
        if (at - looked >= look_every) [[unlikely]]
            looked = look(*tracer, looked, at);
    }
};

template <bool wide>
bool matches_by_place(const unsigned char* data, std::size_t size, std::size_t split,
                      const LiteralFinder& finder, std::vector<std::int32_t>& found) {
    using L = Layout<wide>;
    if (size < L::root + L::name) return false;
    const std::size_t start = L::root + L::name + L::length(data + L::root);
    const std::size_t blocks = (size >> block_bits) + 1;
    auto first_index = room_for<std::uint32_t>(blocks),
         second_index = room_for<std::uint32_t>(blocks);
    auto first_hits = room_per_record<wide>(size), second_hits = room_per_record<wide>(size);
    if (!first_index || !second_index || !first_hits || !second_hits) return false;
    auto look = look_through<wide>;
#if defined(__x86_64__)
    if (LiteralFinder::has_avx2()) look = look_through_avx2<wide>;
#endif
    Tracer<wide> first_tracer{data, finder, first_index.get(), start, start, first_hits.get()};
    Tracer<wide> second_tracer{data, finder, second_index.get(), split, split, second_hits.get()};
    Note<wide> first{first_index.get(), start, &first_tracer, look};
    Note<wide> second{second_index.get(), split, &second_tracer, look};
    Outcome outcome = chain_walk::walk_records<wide>(data, size, split, first, second);
    if (outcome == Outcome::broken) return false;
    look(first_tracer, first.looked, outcome == Outcome::two_walks ? split : size);
    found.assign(first_hits.get(), first_hits.get() + first_tracer.count);
    if (outcome == Outcome::two_walks) {
        look(second_tracer, second.looked, size);
        found.insert(found.end(), second_hits.get(), second_hits.get() + second_tracer.count);
    }
    return true;
}

template <bool wide>
[[gnu::flatten]] bool matches_in_file_order(const DbFile& reader, const NameMatcher& matcher,
                                            std::size_t split, std::vector<std::int32_t>& found) {
    const unsigned char* data = reader.bytes();
    const std::size_t size = reader.size();
    if (const LiteralFinder* finder = matcher.finder())
        return matches_by_place<wide>(data, size, split, *finder, found);
    return matches_by_name<wide>(data, size, split, matcher, found);
}

// The records in file order, sorted by chain: chain by chain, each in file order.
template <bool wide>
void sort_by_chain(const unsigned char* data, std::vector<std::int32_t>& found) {
    auto chain_of = [&](std::int32_t record) { return Layout<wide>::chain(data + record); };
    std::size_t start[28] = {};
    for (std::int32_t record : found) ++start[chain_of(record) + 1];
    for (std::size_t i = 1; i < 28; ++i) start[i] += start[i - 1];
    std::vector<std::int32_t> sorted(found.size());
    for (std::int32_t record : found) sorted[start[chain_of(record)]++] = record;
    found.swap(sorted);
}

}  // namespace

bool matches_in_chain_order(const DbFile& reader, const NameMatcher& matcher, std::size_t split,
                            std::vector<std::int32_t>& found) {
    if (!reader.bytes()) return false;
    const bool wide = reader.wide();
    bool taken = wide ? matches_in_file_order<true>(reader, matcher, split, found)
                      : matches_in_file_order<false>(reader, matcher, split, found);
    if (taken) {
        if (wide)
            sort_by_chain<true>(reader.bytes(), found);
        else
            sort_by_chain<false>(reader.bytes(), found);
    }
    return taken;
}

bool matches_in_chain_order(const DbFile& reader, const NameMatcher& matcher,
                            std::vector<std::int32_t>& found) {
    if (!reader.bytes()) return false;
    const std::size_t split =
        reader.wide() ? chain_walk::likely_record_start<true>(reader.bytes(), reader.size())
                      : chain_walk::likely_record_start<false>(reader.bytes(), reader.size());
    return matches_in_chain_order(reader, matcher, split, found);
}
