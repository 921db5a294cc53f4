// Walking the records of a database in file order while checking that every letter chain
// runs through them in that order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "database/record_layout.h"

namespace chain_walk {

using record_layout::Layout;
using record_layout::offset_at;

// What a chain expects next before the walk has met it: no offset can take this value.
inline constexpr std::int64_t not_met = INT64_MIN;

// A walk through consecutive records from `at`. Each record must be the one its chain
// expects next: first the chain's head, then the next link of the chain's record met last.
// A walk that starts in the middle of the file cannot know what its chains expect there;
// it takes the first record of each chain as it comes and notes it in `first`, for the
// walk before it to confirm.
template <bool wide> struct Walk {
    using L = Layout<wide>;
    const unsigned char* data;
    std::size_t at;
    std::int64_t expected[record_layout::chain_count];
    std::int64_t first[record_layout::chain_count];

    // The record at `at`, which is handed to visit(offset, name, length); false when its
    // chain expects another. Reads the record's bytes unchecked: the caller keeps a whole
    // record readable behind any `at` below the file's end.
    template <class Visit> [[gnu::always_inline]] bool step(Visit& visit) {
        const unsigned char* record = data + at;
        const std::size_t length = L::length(record);
        // L::chain(record), written out: with the call, g++ 12 makes this loop measurably
        // slower.
        const int chain =
            length ? record_layout::chains.of[record[L::name]] : record_layout::other_chain;
        if (expected[chain] != static_cast<std::int64_t>(at)) [[unlikely]] {
            if (expected[chain] != not_met) return false;
            first[chain] = static_cast<std::int64_t>(at);
        }
        expected[chain] = offset_at<wide>(record + L::w);
        visit(at, record + L::name, length);
        at += L::name + length;
        return true;
    }
};

enum class Outcome { broken, one_walk, two_walks };

// Walks every record behind the root record, in two walks taken in turns: one from the
// first record with `visit_first`, one from `split` with `visit_second`. A walk is a
// chain of loads, each record's length giving the next record's place; two of them keep
// the processor busy with one while it waits for the other. `split` is only a guess at
// where a record begins: when the first walk does not arrive there exactly, the second one
// is dropped (whatever it visited is to be ignored) and the first goes on to the end.
// Broken when a record lies outside its chain's order, a chain does not end with the
// file, or the last record reaches past the end. The caller keeps a whole record readable
// behind the file's end.
template <bool wide, class Visit>
Outcome walk_records(const unsigned char* data, std::size_t size, std::size_t split,
                     Visit& visit_first, Visit& visit_second) {
    using L = Layout<wide>;
    if (size < L::root + L::name) return Outcome::broken;
    const std::size_t start = L::root + L::name + L::length(data + L::root);
    if (split <= start || split >= size) split = size;

    Walk<wide> one{data, start, {}, {}};
    Walk<wide> two{data, split, {}, {}};
    for (int chain = 0; chain < record_layout::chain_count; ++chain) {
        one.expected[chain] = offset_at<wide>(data + record_layout::chain_head_at(wide, chain));
        two.expected[chain] = not_met;
        two.first[chain] = not_met;
    }
    bool second_holds = split < size;
    while (one.at < split && two.at < size) {
        if (!one.step(visit_first)) return Outcome::broken;
        if (!two.step(visit_second)) {
            second_holds = false;  // a wrong guess, or the file is broken there
            break;
        }
    }
    while (one.at < split)
        if (!one.step(visit_first)) return Outcome::broken;

    Outcome outcome = Outcome::one_walk;
    if (second_holds && one.at == split) {
        while (two.at < size)
            if (!two.step(visit_second)) return Outcome::broken;
        // The chains met behind the split continue from where the first walk left them.
        for (int chain = 0; chain < record_layout::chain_count; ++chain) {
            if (two.first[chain] == not_met) continue;
            if (one.expected[chain] != two.first[chain]) return Outcome::broken;
            one.expected[chain] = two.expected[chain];
        }
        one.at = two.at;
        outcome = Outcome::two_walks;
    } else {
        while (one.at < size)
            if (!one.step(visit_first)) return Outcome::broken;
    }
    if (one.at != size) return Outcome::broken;  // the last record reaches past the end
    for (std::int64_t next : one.expected)
        if (next != 0) return Outcome::broken;
    return outcome;
}

// A place near the middle of the records where a record seems to begin: the records from
// there on look like records for a while (a parent before them, a next link behind them,
// a name without zero bytes). `size` when there is none, or the file is too small for two
// walks to pay.
template <bool wide> std::size_t likely_record_start(const unsigned char* data, std::size_t size) {
    using L = Layout<wide>;
    if (size < L::root + L::name) return size;
    const std::size_t start = L::root + L::name + L::length(data + L::root);
    if (start >= size || size - start < 64 * L::longest) return size;
    auto plausible = [&](std::size_t at) {
        for (int records = 0; records < 8 && at < size; ++records) {
            const unsigned char* record = data + at;
            const std::int64_t parent = offset_at<wide>(record);
            const std::int64_t next = offset_at<wide>(record + L::w);
            const std::size_t length = L::length(record);
            if (parent < static_cast<std::int64_t>(L::root) ||
                parent >= static_cast<std::int64_t>(at))
                return false;
            if (next != 0 &&
                (next <= static_cast<std::int64_t>(at) || next >= static_cast<std::int64_t>(size)))
                return false;
            if (length == 0) return false;
            for (std::size_t i = 0; i < length; ++i)
                if (record[L::name + i] == 0) return false;
            at += L::name + length;
        }
        return at <= size;
    };
    const std::size_t middle = start + (size - start) / 2;
    for (std::size_t at = middle; at < middle + L::longest; ++at)
        if (plausible(at)) return at;
    return size;
}

}  // namespace chain_walk
