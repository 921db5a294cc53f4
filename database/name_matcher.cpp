// NameMatcher: sorting a pattern into its shape, and the general case.
#include "database/name_matcher.h"

#include "names/match_pattern.h"

NameMatcher::NameMatcher(std::string_view pattern) : pattern_(pattern) {
    std::size_t lead = 0;
    while (lead < pattern.size() && pattern[lead] == '*') ++lead;
    std::size_t trail = 0;
    while (trail < pattern.size() - lead && pattern[pattern.size() - 1 - trail] == '*') ++trail;
    std::string_view middle = pattern.substr(lead, pattern.size() - lead - trail);
    if (middle.find_first_of("*?") != std::string_view::npos) return;  // Shape::other
    literal_ = middle;
    if (lead == 0)
        shape_ = trail == 0 ? Shape::exact : Shape::prefix;
    else
        shape_ = trail == 0 ? Shape::suffix : Shape::contains;
    if (shape_ == Shape::contains && !literal_.empty()) finder_.emplace(literal_);
}

bool NameMatcher::matches_other(const unsigned char* name, std::size_t length) const {
    // Names are at most 255 bytes; a longer text is folded into a string.
    char folded[256];
    std::string longer;
    char* text = folded;
    if (length > sizeof folded) {
        longer.resize(length);
        text = longer.data();
    }
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(fold_at(name, length, i));
    return match_pattern(pattern_, {text, length});
}
