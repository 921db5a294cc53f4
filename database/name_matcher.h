// NameMatcher: a search pattern prepared for matching many stored names.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "database/literal_finder.h"
#include "names/name_folding.h"

// Gives what match_pattern gives for the pattern and the folded name, without folding or
// copying the name first: bytes are folded as they are compared, each in its place in the
// name. The usual shapes of
// pattern take a short way: a literal text followed by stars (the default search), a
// literal text alone (an exact search), behind stars, or between stars (a search that
// begins with a star); any other pattern goes to match_pattern.
class NameMatcher {
public:
    // The pattern is folded already (fold_name).
    explicit NameMatcher(std::string_view pattern);
    NameMatcher(const NameMatcher&) = delete;
    NameMatcher& operator=(const NameMatcher&) = delete;

    // Whether the stored (unfolded) name matches. May read up to `overread` bytes behind
    // the name's end, which the caller keeps readable.
    static constexpr std::size_t overread = LiteralFinder::overread;
    bool matches(const unsigned char* name, std::size_t length) const {
        const std::size_t k = literal_.size();
        switch (shape_) {
        case Shape::prefix:
            return length >= k && equal_folded(name, length, 0);
        case Shape::exact:
            return length == k && equal_folded(name, length, 0);
        case Shape::suffix:
            return length >= k && equal_folded(name, length, length - k);
        case Shape::contains:
            return k == 0 || (finder_->possible() && finder_->in(name, length));
        case Shape::other:
            break;
        }
        return matches_other(name, length);
    }

    // For a pattern "*TEXT*" that can match, the finder of TEXT, which a loop over many
    // names may copy and ask directly; nullptr for every other pattern.
    const LiteralFinder* finder() const {
        return shape_ == Shape::contains && finder_ && finder_->possible() ? &*finder_ : nullptr;
    }

private:
    enum class Shape { prefix, exact, suffix, contains, other };

    // Whether the literal is the folded name's bytes from `at` on.
    bool equal_folded(const unsigned char* name, std::size_t length, std::size_t at) const {
        return ::equal_folded(name, length, at,
                              reinterpret_cast<const unsigned char*>(literal_.data()),
                              literal_.size());
    }
    bool matches_other(const unsigned char* name, std::size_t length) const;

    std::string pattern_;
    Shape shape_ = Shape::other;
    std::string literal_;                  // the pattern without its leading and trailing stars
    std::optional<LiteralFinder> finder_;  // for Shape::contains with a literal
};
