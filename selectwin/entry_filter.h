// EntryFilter: which of the selection window's entries hold every word typed into its
// filter line, compared as the search compares names (folded).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class EntryFilter {
public:
    // Folds every entry once; the texts are only read here.
    explicit EntryFilter(const std::vector<const char*>& entries);

    // The positions (from 0, ascending) of the entries whose text holds every word of the
    // filter (the pieces between its blanks), anywhere, both folded: every entry when the
    // filter has no word.
    std::vector<std::size_t> matching(std::string_view filter) const;

private:
    // Every entry folded, each followed by a line feed, which no typed word holds: a
    // word found in it lies inside one entry.
    std::string folded_;
    std::vector<std::size_t> starts_;  // where each entry begins in folded_, then the end
};
