// Exclusions: reading the `exclude` lines and matching the directories a walk meets.
#include "platform/exclusions.h"

#include <utility>

#include "names/ascii_text.h"
#include "names/match_pattern.h"
#include "names/name_folding.h"

namespace platform {

namespace {

// Turns exclusion lines into two lists, name patterns and host paths, and answers a directory walk
// from them. A line passes is_exclusion before add, and resolve runs after the last add, once the
// drive roots are known; until then the host strings are empty and match no directory. For the
// walk, excludes_name tries the folded patterns, while may_exclude_path looks only at the end of
// each path to tell whether excludes_path needs the whole one. One process-wide object, replaced
// whole by set_exclusions, holds the result.
constexpr std::string_view keyword = "exclude";

Exclusions& table_exclusions() {
    static Exclusions excluded;
    return excluded;
}

// A byte no directory name in an index holds (the enumeration leaves such names out).
bool unrepresentable(unsigned char c) { return c == '"' || c < 0x20 || c == 0x7F; }

bool usable_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (unrepresentable(c) || c == '/' || c == '\\') return false;
    return true;
}

// "tmp\scratch" (the path behind "X:\") as "tmp/scratch"; nothing when a component is
// empty, "." or "..", or could not be a directory's name. One trailing "\" is allowed.
std::optional<std::string> host_rest(std::string_view rest) {
    // Only one backslash goes: "tmp\" passes as "tmp", but a doubled one leaves an empty last
    // component, which usable_name refuses.
    if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;
    std::string host;
    while (true) {
        std::size_t end = rest.find('\\');
        std::string_view component = rest.substr(0, end);
        if (!usable_name(component)) return std::nullopt;
        host += component;
        if (end == std::string_view::npos) return host;
        host += '/';
        rest.remove_prefix(end + 1);
    }
}

std::string complaint(std::string_view line, std::string_view why) {
    return std::string(line) + " (" + std::string(why) + ")";
}

}  // namespace

bool Exclusions::is_exclusion(std::string_view line) {
    // The keyword must end at a blank or the line's end, so "excludes" is no exclusion. The size
    // test comes first and keeps the index in range.
    return line.substr(0, keyword.size()) == keyword &&
           (line.size() == keyword.size() || is_blank(line[keyword.size()]));
}

std::optional<std::string> Exclusions::add(std::string_view line, std::size_t line_number) {
    // Relies on is_exclusion having accepted the line: substr throws on one shorter than the
    // keyword.
    std::string_view text = trim_blanks(line.substr(keyword.size()));
    if (text.empty()) return complaint(line, "a directory name or X:\\PATH is missing");
    // A letter and a colon decide for a path, so "D:tmp" gets the complaint about paths instead of
    // becoming a name pattern.
    if (text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':') {
        if (text.size() < 3 || text[2] != '\\')
            return complaint(line, "a path begins with the drive and a backslash: X:\\DIR");
        std::string_view rest = text.substr(3);
        if (rest.empty() || rest == "\\")
            return complaint(line, "that is a whole drive; leave it out with X=-");
        // The converted path is dropped here, but the check is what lets resolve dereference
        // host_rest's result without testing it.
        if (!host_rest(rest)) return complaint(line, "not a directory path");
        paths_.push_back({std::string(text), std::string(), line_number});
        return std::nullopt;
    }
    if (!usable_name(text))
        return complaint(line, "a name pattern holds no \\ or /; a path is X:\\DIR");
    // Folded once here; excludes_name folds each directory name the same way, so both sides
    // compare alike.
    std::string folded(text);
    fold_name(folded);
    patterns_.push_back({std::string(text), std::move(folded)});
    return std::nullopt;
}

std::optional<std::string> Exclusions::resolve(const std::array<std::string, 26>& roots) {
    for (Path& path : paths_) {
        // add stored only paths that begin with an ASCII letter, so the index stays within 0 to
        // 25: "d:\tmp" uses roots[3].
        const std::string& root = roots[ascii_upper(path.written[0]) - 'A'];
        // Stops at the first unmapped drive; paths after it keep their earlier host string.
        if (root.empty())
            return std::to_string(path.line_number) + ": " +
                   complaint("exclude " + path.written, std::string("drive ") +
                                                            ascii_upper(path.written[0]) +
                                                            " is not in the table");
        std::string rest = *host_rest(std::string_view(path.written).substr(3));
        // A root of "/" already ends in the separator. Adding another would give "//tmp", which
        // excludes_path's exact comparison would not match.
        path.host = root == "/" ? "/" + rest : root + "/" + rest;
    }
    return std::nullopt;
}

bool Exclusions::excludes_name(std::string_view name) const {
    if (patterns_.empty()) return false;
    // One buffer per walking thread: a name is folded once for every pattern.
    thread_local std::string folded;
    // Folding works in place, so the name is copied first; the buffer keeps its capacity between
    // calls.
    folded.assign(name);
    fold_name(folded);
    for (const Pattern& pattern : patterns_)
        if (match_pattern(pattern.folded, folded)) return true;
    return false;
}

bool Exclusions::may_exclude_path(std::string_view name) const {
    for (const Path& path : paths_) {
        const std::string& host = path.host;
        // The name must fill whole components. In "/home/jq/tmp/scratch" (20 bytes), "scratch" has
        // "/" before it at index 12 and matches, while "atch" has "r" at index 15 and does not.
        if (host.size() > name.size() && host.ends_with(name) &&
            host[host.size() - name.size() - 1] == '/')
            return true;
    }
    return false;
}

bool Exclusions::excludes_path(std::string_view host_path) const {
    // Whole strings are compared, so a directory below an excluded one does not match by itself.
    for (const Path& path : paths_)
        if (path.host == host_path) return true;
    return false;
}

std::vector<std::string> Exclusions::describe() const {
    std::vector<std::string> lines;
    for (const Pattern& pattern : patterns_) lines.push_back("exclude " + pattern.written);
    for (const Path& path : paths_)
        lines.push_back("exclude " + path.written + "  (" + path.host + ")");
    return lines;
}

const Exclusions& exclusions() { return table_exclusions(); }

void set_exclusions(Exclusions excluded) { table_exclusions() = std::move(excluded); }

}  // namespace platform
