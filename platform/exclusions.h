// Exclusions: the directories the drive table file leaves out of every index, by the
// pattern of their own name or by their path.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The `exclude` lines of the drive table file:
//   exclude node_modules      every directory of that name, on every drive
//   exclude build*            a pattern with `*` and `?`, folded as the search folds
//   exclude D:\tmp\scratch    that directory and everything below it
// A path names a host directory (through the drive table), so it is left out of every
// drive that reaches it; a walk's own top directory is never left out.
class Exclusions {
public:
    // True for a line (comment and blanks around it gone) that is an exclusion: the word
    // "exclude", then blanks or nothing.
    static bool is_exclusion(std::string_view line);

    // Reads one such line of the given line number; what is wrong with it, if anything.
    // Paths wait for resolve(), since the drive they name may come later in the file.
    std::optional<std::string> add(std::string_view line, std::size_t line_number);

    // Gives every path its host directory from the finished table (host roots of drives
    // A..Z, empty where unmapped). What is wrong otherwise: "N: exclude Q:\x (...)".
    std::optional<std::string> resolve(const std::array<std::string, 26>& roots);

    bool empty() const { return patterns_.empty() && paths_.empty(); }

    // Whether the walk leaves out a directory of this name, wherever it lies.
    bool excludes_name(std::string_view name) const;
    // Whether some path exclusion ends in this name, so that the walk must ask
    // excludes_path with the whole host path; cheap, for every directory walked.
    bool may_exclude_path(std::string_view name) const;
    // Whether the host directory (no trailing "/") is one that is left out.
    bool excludes_path(std::string_view host_path) const;

    // One line each, as written in the file, a path followed by its host directory:
    // "exclude node_modules", "exclude D:\tmp\scratch  (/home/jq/tmp/scratch)".
    std::vector<std::string> describe() const;

private:
    struct Path {
        std::string written;  // "D:\tmp\scratch"
        std::string host;     // "/home/jq/tmp/scratch", after resolve()
        std::size_t line_number = 0;
    };
    struct Pattern {
        std::string written;
        std::string folded;
    };
    std::vector<Pattern> patterns_;
    std::vector<Path> paths_;
};

// What the drive table file of this process excludes (nothing when VRZ_DRIVES is set, or
// before load_drive_table).
const Exclusions& exclusions();
void set_exclusions(Exclusions excluded);

}  // namespace platform
