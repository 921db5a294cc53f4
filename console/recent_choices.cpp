// RecentChoices: the remembered directories, read and written whole.
//
// A jump reads the file and writes it anew, so both are kept cheap: the file is mapped,
// not copied, its lines are views into the mapping, and the new file is written from
// the chosen path and the runs of old lines that stay, without building it in memory.
#include "console/recent_choices.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "database/double_list.h"
#include "database/path_limits.h"
#include "platform/atomic_file.h"
#include "platform/drives.h"
#include "platform/files.h"

namespace {

bool still_there(std::string_view dos_path) {
    auto host = platform::host_path(dos_path);
    return host && platform::is_host_directory(*host);
}

// A path fit to be remembered: as the search gives them, one line.
bool rememberable(std::string_view path) {
    return !path.empty() && path.size() < path_buffer_size && path.find('\n') == path.npos &&
           path.find('\r') == path.npos;
}

}  // namespace

RecentChoices::RecentChoices(std::string files_directory, bool enabled)
    : file_(std::move(files_directory) + recent_choices_name), enabled_(enabled) {}

std::vector<std::string> RecentChoices::paths() {
    read();
    std::vector<std::string> paths;
    for (std::string_view line : lines_)
        if (kept(line, {})) paths.emplace_back(line);
    return paths;
}

void RecentChoices::read() {
    if (read_ || !enabled_) return;
    read_ = true;
    switch (mapped_.open(file_)) {
    case platform::FileStatus::ok:
        break;
    case platform::FileStatus::missing:
        return;
    case platform::FileStatus::failed:  // a directory, a FIFO, no right to read it
        usable_ = false;
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(mapped_.data()), mapped_.size());
    lines_.reserve(std::min<std::size_t>(recent_choices_kept, text.size() / 8 + 1));
    while (!text.empty() && lines_.size() < recent_choices_kept) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // an editor's CR LF
        if (line.empty() || line.size() >= path_buffer_size) continue;
        lines_.push_back(line);
    }
    // A path written twice (by hand) counts where it comes first. The program never
    // writes one twice: a sorted list of the lines' hashes shows that cheaply, and only
    // where two hashes agree are the lines themselves compared.
    std::vector<std::size_t> hashes;
    hashes.reserve(lines_.size());
    for (std::string_view line : lines_) hashes.push_back(std::hash<std::string_view>{}(line));
    std::sort(hashes.begin(), hashes.end());
    if (std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end()) {
        std::unordered_set<std::string_view> seen;
        std::size_t to = 0;
        for (std::string_view line : lines_)
            if (seen.insert(line).second) lines_[to++] = line;
        lines_.resize(to);
    }
    if (mapped_.cut_short()) {  // cut while it was read: another run's, left alone
        lines_.clear();
        usable_ = false;
    }
}

bool RecentChoices::kept(std::string_view line, std::string_view chosen) const {
    return line != chosen && std::find(gone_.begin(), gone_.end(), line) == gone_.end();
}

Entries RecentChoices::order(DoubleList& list) {
    Entries entries = entries_of(list);
    if (!enabled_) return entries;
    read();
    if (lines_.empty()) return entries;
    std::unordered_map<std::string_view, std::size_t> rank;
    rank.reserve(lines_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k) rank.emplace(lines_[k], k);
    std::vector<std::pair<std::size_t, const char*>> first;
    Entries rest;
    rest.reserve(entries.size());
    for (const char* text : entries) {
        const auto at = rank.find(text);
        if (at != rank.end()) {
            const std::size_t place = at->second;
            rank.erase(at);  // a path found twice comes first once
            if (still_there(text)) {
                first.emplace_back(place, text);
                continue;
            }
            gone_.emplace_back(text);
        }
        rest.push_back(text);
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
    if (!rememberable(path)) return;
    const bool there = still_there(path);
    if (there && !lines_.empty() && lines_.front() == path && gone_.empty()) return;
    if (!there && gone_.empty() && std::find(lines_.begin(), lines_.end(), path) == lines_.end())
        return;

    using platform::AtomicFile;
    AtomicFile out;
    if (out.create(file_) != platform::FileStatus::ok) return;
    bool written = true;
    auto put = [&](const char* begin, const char* end) {
        if (written && begin != end)
            written = out.file().write(begin, static_cast<std::size_t>(end - begin)) == end - begin;
    };
    static constexpr char newline = '\n';
    std::size_t count = 0;
    if (there) {
        const std::string first = std::string(path) + newline;
        put(first.data(), first.data() + first.size());
        ++count;
    }
    // The lines that stay, each run of them that follow one another in the old file
    // written at once. Behind the file's last byte the mapping holds zeros.
    const char* run = nullptr;
    const char* run_end = nullptr;
    for (std::string_view line : lines_) {
        if (count == recent_choices_kept) break;
        if (!kept(line, path)) continue;
        ++count;
        const char* end = line.data() + line.size();
        if (*end == '\n') {
            if (line.data() != run_end) {
                put(run, run_end);
                run = line.data();
            }
            run_end = end + 1;
        } else {  // the last line without its line feed, or one ended in CR LF
            put(run, run_end);
            run = run_end = nullptr;
            put(line.data(), end);
            put(&newline, &newline + 1);
        }
    }
    put(run, run_end);
    // A file that cannot be written costs the order of the next run, not this jump.
    if (written)
        out.commit(AtomicFile::Sync::none);
    else
        out.abandon();
}
