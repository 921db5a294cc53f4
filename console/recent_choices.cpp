// RecentChoices: the remembered directories, read and written whole.
#include "console/recent_choices.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/double_list.h"
#include "database/path_limits.h"
#include "platform/atomic_file.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/small_file.h"

namespace {

// The file never holds more than the kept paths of the longest length, and line ends.
constexpr std::size_t file_limit = recent_choices_kept * path_buffer_size;

bool still_there(std::string_view dos_path) {
    auto host = platform::host_path(dos_path);
    return host && platform::is_host_directory(*host);
}

}  // namespace

RecentChoices::RecentChoices(std::string files_directory, bool enabled)
    : file_(std::move(files_directory) + recent_choices_name), enabled_(enabled) {}

const std::vector<std::string>& RecentChoices::paths() {
    read();
    return paths_;
}

void RecentChoices::read() {
    if (read_ || !enabled_) return;
    read_ = true;
    auto host = platform::host_path(file_);
    if (!host) {
        usable_ = false;
        return;
    }
    const platform::SmallFile file = platform::read_small_file(*host, file_limit);
    switch (file.problem) {
    case platform::SmallFileProblem::none:
        break;
    case platform::SmallFileProblem::missing:
        return;
    case platform::SmallFileProblem::too_large:
        changed_ = true;  // nothing of it can be trusted: it starts afresh
        return;
    case platform::SmallFileProblem::not_regular:
    case platform::SmallFileProblem::failed:
        usable_ = false;
        return;
    }
    // One path a line; a line a person's editor ended in CR LF reads the same, and a
    // path given twice counts once, where it came first.
    std::unordered_set<std::string_view> seen;
    std::string_view text = file.bytes;
    while (!text.empty() && paths_.size() < recent_choices_kept) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.size() >= path_buffer_size || !seen.insert(line).second) continue;
        paths_.emplace_back(line);
    }
}

Entries RecentChoices::order(DoubleList& list) {
    Entries entries = entries_of(list);
    if (!enabled_) return entries;
    read();
    if (paths_.empty()) return entries;
    std::unordered_map<std::string_view, std::size_t> rank;
    for (std::size_t k = 0; k < paths_.size(); ++k) rank.emplace(paths_[k], k);
    std::vector<std::pair<std::size_t, const char*>> first;
    Entries rest;
    std::vector<bool> gone(paths_.size(), false);
    for (const char* text : entries) {
        const auto at = rank.find(text);
        if (at != rank.end() && !gone[at->second]) {
            if (still_there(text)) {
                first.emplace_back(at->second, text);
                rank.erase(at);  // a path found twice comes first once
                continue;
            }
            gone[at->second] = true;
        }
        rest.push_back(text);
    }
    if (std::find(gone.begin(), gone.end(), true) != gone.end()) {
        std::vector<std::string> kept;
        for (std::size_t k = 0; k < paths_.size(); ++k)
            if (!gone[k]) kept.push_back(std::move(paths_[k]));
        paths_ = std::move(kept);
        changed_ = true;
    }
    std::sort(first.begin(), first.end());
    Entries ordered;
    ordered.reserve(entries.size());
    for (const auto& [place, text] : first) ordered.push_back(text);
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

void RecentChoices::remember(const char* chosen) {
    if (!enabled_) return;
    read();
    if (!usable_) return;
    const std::string_view path = chosen;
    if (path.empty() || path.size() >= path_buffer_size || path.find('\n') != path.npos) return;
    const auto at = std::find(paths_.begin(), paths_.end(), path);
    if (!still_there(path)) {
        if (at != paths_.end()) {
            paths_.erase(at);
            changed_ = true;
        }
    } else if (at != paths_.begin() || paths_.empty()) {
        if (at != paths_.end()) paths_.erase(at);
        paths_.insert(paths_.begin(), std::string(path));
        if (paths_.size() > recent_choices_kept) paths_.resize(recent_choices_kept);
        changed_ = true;
    }
    if (changed_) write();
}

void RecentChoices::write() {
    std::string text;
    for (const std::string& p : paths_) {
        text += p;
        text += '\n';
    }
    using platform::AtomicFile;
    // A file that cannot be written costs the order of the next run, not this jump.
    AtomicFile::replace_with(file_, text, AtomicFile::ReadOnlyTarget::refuse,
                             AtomicFile::Sync::none);
    changed_ = false;
}
