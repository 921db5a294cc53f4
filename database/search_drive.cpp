// DirFinder::search_drive: matching the names of one drive's database.
#include <vector>

#include "database/chain_order_scan.h"
#include "database/dir_finder.h"
#include "database/name_matcher.h"
#include "database/path_limits.h"
#include "database/path_of.h"
#include "database/read_ahead.h"
#include "database/record_layout.h"
#include "messages/messages.h"
#include "names/name_folding.h"

namespace {

// Notices a chain that comes back to a record it has passed (Brent's method): the saved
// record moves ahead at every power of two, so any loop meets it within a few rounds.
class LoopGuard {
public:
    explicit LoopGuard(std::int32_t first) : saved_(first) {}
    bool repeats(std::int32_t record) {
        if (record == saved_) return true;
        if (++steps_ == power_) {
            saved_ = record;
            power_ *= 2;
            steps_ = 0;
        }
        return false;
    }

private:
    std::int32_t saved_;
    std::uint64_t power_ = 1;
    std::uint64_t steps_ = 0;
};

}  // namespace

int DirFinder::search_drive(std::string_view database_path, std::string_view search_text,
                            char drive, bool exact) {
    std::string pattern(search_text);
    if (!exact) pattern += '*';
    reader_.set_name(database_path);
    reader_.open_read();
    fold_name(pattern);

    int first = 0, last = record_layout::other_chain;
    if (pattern.empty() || (pattern[0] != '?' && pattern[0] != '*'))
        first = last = letter_index(pattern.empty() ? 0 : static_cast<unsigned char>(pattern[0]));

    const NameMatcher matcher(pattern);
    std::string path;
    path.reserve(path_buffer_size);
    int count = 0;
    // A matching record becomes its full path.
    auto take = [&](std::int32_t record) {
        path.assign(1, drive);
        path += ':';
        path_of(reader_, record, path);
        if (!ways.keep_result || ways.keep_result(path)) {
            results_.append(path);
            ++count;
        }
    };
    // When every chain is read, one pass from front to back finds the same records in the
    // same order, as long as the file is laid out as written; otherwise the links decide.
    std::vector<std::int32_t> found;
    bool scanned = first == 0 && last == record_layout::other_chain &&
                   matches_in_chain_order(reader_, matcher, found);
    if (scanned)
        for (std::int32_t record : found) take(record);
    for (int chain = first; !scanned && chain <= last; ++chain) {
        std::int32_t record = reader_.chain_head(chain);
        LoopGuard guard(record);
        ReadAhead ahead(reader_);
        while (record != 0) {
            std::string_view stored = reader_.name_view(record);
            // The name lies in the mapped file, which may be read a little beyond it.
            if (matcher.matches(reinterpret_cast<const unsigned char*>(stored.data()),
                                stored.size()))
                take(record);
            std::int32_t next = reader_.next_of(record);
            ahead.follow(record, next);
            record = next;
            if (record != 0 && guard.repeats(record)) fatal_error(7);
        }
    }
    reader_.close();
    return count;
}
