// The wildcard matcher: greedy with one remembered star.
#include "names/match_pattern.h"

bool match_pattern(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0;
    // Where to resume after a mismatch: just behind the last star seen, with the text
    // one byte further than the star took the previous time. An earlier star never needs
    // retrying, because the later one can take any run the earlier one gave up.
    std::size_t star = std::string_view::npos, star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_text = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
