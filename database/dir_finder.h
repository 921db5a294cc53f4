// DirFinder: the one finder of a run: builds drives' databases and searches them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "database/db_file.h"
#include "database/double_list.h"
#include "database/mehrwegbaum.h"

class DirFinder {
public:
    // Where a drive's volume label comes from: at most 11 bytes, empty when there is none.
    using LabelSource = std::string (*)(char drive);
    // The file system's label of the drive's root.
    static std::string file_system_label(char drive);

    DirFinder();
    DirFinder(const DirFinder&) = delete;
    DirFinder& operator=(const DirFinder&) = delete;

    // Adds every subdirectory below the path (a DOS path ending in a backslash) to the
    // tree below the parent (the root when nullptr), depth first in the file system's
    // order, and counts them into the statistics. A directory whose walk path would not
    // fit the 4096-byte path buffer is left out with everything below it. Directories are
    // read on walk_threads() threads; the tree is the same whatever their number.
    void walk(std::string_view path, mwb_element* parent);

    // The threads a walk reads directories on (VRZ_WALK_THREADS, else every processor
    // the process may use and at least 32); a malformed setting ends the run with
    // message 12.
    int walk_threads();

    // Total name length + 5 x directory count + 59, over every drive walked in this run.
    std::int64_t size_estimate() const;

    // Whether a database file lists any directory (holds a record behind the root's).
    static bool lists_directories(std::string_view database_path);

    // Builds or rebuilds one drive's database: root is "X:\", path the database file. An
    // unattended rebuild (VRZ_UNATTENDED set, as vrz-update sets it) that finds no
    // directory keeps an old database that lists some, and ends with message 5.
    void update_database(std::string_view root, std::string_view database_path);

    // Appends the full path of every directory whose name matches the search text (with
    // a "*" behind it unless exact) to the results; the number appended.
    int search_drive(std::string_view database_path, std::string_view search_text, char drive,
                     bool exact);

    const char* first_result() { return results_.first(); }
    void write_results(const char* file_name) const { results_.write_to_file(file_name); }

    DoubleList& results() { return results_; }
    Mehrwegbaum& tree() { return *tree_; }

    // Runs first in update_database with the drive letter and the database path, and
    // returns only when the build may go on.
    using RebuildCheck = void (*)(DirFinder& finder, char drive, std::string_view database_path);
    // search_drive appends and counts only the full paths this keeps; nullptr keeps all.
    using ResultFilter = bool (*)(std::string_view full_path);

    // Where the editions build and search differently; the defaults are vrz_os2's.
    struct Ways {
        LabelSource label_source = file_system_label;
        RebuildCheck confirm_rebuild = nullptr;
        // Whether a database written gets the long-names bit when a name walked is not 8.3.
        bool record_long_names = true;
        ResultFilter keep_result = nullptr;
    };
    Ways ways;

private:
    int walk_threads_ = 0;  // 0 until the setting is read
    std::unique_ptr<Mehrwegbaum> tree_;
    DbFile reader_;
    DoubleList results_;
    // Statistics of every drive walked in this run; never reset.
    bool long_names_ = false;
    int directory_count_ = 0;
    std::int64_t total_name_length_ = 0;
};
