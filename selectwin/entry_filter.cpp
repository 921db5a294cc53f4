// EntryFilter: the entries that hold every word of the filter line.
#include "selectwin/entry_filter.h"

#include <algorithm>
#include <cstring>

#include "names/name_folding.h"

namespace {

constexpr char separator = '\n';

std::vector<std::string> folded_words(std::string_view filter) {
    std::string folded(filter);
    fold_name(folded);
    std::vector<std::string> words;
    for (std::size_t from = 0; from < folded.size();) {
        std::size_t end = folded.find(' ', from);
        if (end == std::string::npos) end = folded.size();
        if (end > from) words.push_back(folded.substr(from, end - from));
        from = end + 1;
    }
    return words;
}

// Where a word lies in text, from `from` on: never beginning inside a character of
// several bytes (UTF-8), where a folded byte of code page 850 may look like one of its
// bytes.
std::size_t find_word(std::string_view text, std::string_view word, std::size_t from) {
    const unsigned char first = static_cast<unsigned char>(word.front());
    const bool may_begin_inside = first >= 0x80 && first <= 0xBF;
    for (std::size_t at = text.find(word, from); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
        if (!may_begin_inside ||
            !folding::in_valid_sequence(reinterpret_cast<const unsigned char*>(text.data()),
                                        text.size(), at))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

EntryFilter::EntryFilter(const std::vector<const char*>& entries) {
    std::vector<std::size_t> lengths;
    lengths.reserve(entries.size());
    std::size_t size = 0;
    for (const char* text : entries) {
        lengths.push_back(std::strlen(text));
        size += lengths.back() + 1;
    }
    folded_.resize(size);
    starts_.reserve(entries.size() + 1);
    std::size_t at = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        starts_.push_back(at);
        // Byte by byte as fold_name folds the entry alone, read from the entry itself.
        const auto* bytes = reinterpret_cast<const unsigned char*>(entries[k]);
        const std::size_t n = lengths[k];
        char* out = folded_.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = bytes[i];
            out[i] = static_cast<char>(c < 0x80 ? folding::alone(c) : folding::high(bytes, n, i));
        }
        at += n;
        folded_[at++] = separator;
    }
    starts_.push_back(at);
}

std::vector<std::size_t> EntryFilter::matching(std::string_view filter) const {
    std::vector<std::string> words = folded_words(filter);
    const std::size_t count = starts_.size() - 1;
    std::vector<std::size_t> found;
    if (words.empty()) {
        found.resize(count);
        for (std::size_t i = 0; i < count; ++i) found[i] = i;
        return found;
    }
    // The longest word is likely the rarest: one pass over all entries finds it, and
    // each entry it lies in is then asked for the other words.
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    const std::string_view all = folded_;
    std::size_t entry = 0;
    for (std::size_t at = find_word(all, words[0], 0); at != std::string_view::npos;) {
        while (starts_[entry + 1] <= at) ++entry;
        const std::string_view text =
            all.substr(starts_[entry], starts_[entry + 1] - starts_[entry] - 1);
        bool holds_all = true;
        for (std::size_t w = 1; w < words.size() && holds_all; ++w)
            holds_all = find_word(text, words[w], 0) != std::string_view::npos;
        if (holds_all) found.push_back(entry);
        at = find_word(all, words[0], starts_[entry + 1]);
    }
    return found;
}
