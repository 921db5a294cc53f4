// The wildcard matcher of the search.
#pragma once
#include <string_view>

// True when the whole text matches the pattern: `*` stands for any run of bytes (also
// none), `?` for exactly one byte, every other byte for itself. An empty pattern
// matches only an empty text. Bytes are compared exactly; callers fold both sides.
// Time at most proportional to len(pattern) x len(text), no recursion.
bool match_pattern(std::string_view pattern, std::string_view text);
