// Reading every letter chain of a database front to back instead of link by link.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class DbFile;
class NameMatcher;

// Collects the records of all 27 chains whose names match, in chain order (chain 0 to
// 26, each from its head along its next links), but reads the file from front to back.
// That gives the same records only when the chains lie as the writer lays them: each
// directory record in the chain of its name's initial, each chain in file order,
// every record reached by its chain and nothing else. The scan checks exactly that while
// it reads; it returns false, with `found` unspecified, when the file is laid out in any
// other way (damaged, cut short, written by other means), or when there is no memory for
// its notes (about the file's size), and the caller then follows the links as they are.
bool matches_in_chain_order(const DbFile& reader, const NameMatcher& matcher,
                            std::vector<std::int32_t>& found);

// The same, reading the second half of the file from `split` on beside the first, where a
// record is thought to begin (the form above finds such a place near the middle). Any
// place gives the same result: a wrong one only costs the time of the second half.
bool matches_in_chain_order(const DbFile& reader, const NameMatcher& matcher, std::size_t split,
                            std::vector<std::int32_t>& found);
